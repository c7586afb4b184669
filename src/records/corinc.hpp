// State of the current multiple-collision event.
#pragma once

namespace voran {

// Minimal version: only the total and inelastic cross sections (mb) on protons and neutrons of
// the hadron with model index 30, set by the Glauber collision sampling once it exists.
struct Corinc {
  double stvmdp = 0.0, sivmdp = 0.0, stvmdn = 0.0, sivmdn = 0.0;
};
inline Corinc corinc;

} // namespace voran
