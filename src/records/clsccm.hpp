// Coalescence of light clusters in the intranuclear cascade: the switch and the storage mode
// of the candidate nucleons.
#pragma once

namespace voran {

struct Clsccm {
  int ndclsc = 100;    // storage depth of the candidates (1 when coalescence is on)
  bool lclscn = false; // coalescence on
  bool laclsc = false; // every cascade nucleon is kept as a candidate
};
inline Clsccm clsccm;

} // namespace voran
