// Flags of the last interaction of the electromagnetic transport and the track counter of the
// history, read by the stack-property hooks when they number new tracks.
#pragma once

namespace voran {

struct Evtflg {
  int ntrcks = 0;      // last track number given out in the history
  bool lpairp = false; // pair production
  bool lphoel = false; // photoelectric effect
  bool lannfl = false; // positron annihilation in flight
  bool lannrs = false; // positron annihilation at rest
  bool lcmptn = false; // Compton scattering
  bool lbrmsp = false; // bremsstrahlung
  bool ldltry = false; // Moller or Bhabha scattering
};
inline Evtflg evtflg;

} // namespace voran
