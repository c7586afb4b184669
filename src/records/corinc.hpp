// State of the current multiple-collision event.
#pragma once

namespace voran {

// Minimal version: only the total and inelastic cross sections (mb) on protons and neutrons of
// the hadron with model index 30, set by the Glauber collision sampling once it exists.
// The photonuclear event stores the six cross sections of a vector-meson interaction for the
// length of one event and sets them to -1e30 afterwards.
struct Corinc {
  double stvmdp = 0.0, sivmdp = 0.0, stvmdn = 0.0, sivmdn = 0.0;
  double sgtvmd = 0.0, sgivmd = 0.0; // total and inelastic on the target nucleus
};
inline Corinc corinc;

} // namespace voran
