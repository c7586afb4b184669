// The last two nucleons of a nearly exhausted target in a multiple-collision event: the nucleon
// struck by the collision after which one nucleon remains, and that remaining one. GeV, GeV/c,
// laboratory frame.
#pragma once

namespace voran {

struct Depnuc {
  double eklast = 0, amlast = 0;             // kinetic energy and mass of the struck nucleon
  double pxlast = 0, pylast = 0, pzlast = 0; // its momentum (also working storage)
  double ekinc = 0, aminc = 0;               // kinetic energy and mass of the remaining one
  double pxxinc = 0, pyyinc = 0, pzzinc = 0; // its momentum (also working storage)
  int ktlast = 0, ktinc = 0;                 // their hadron codes (1 proton, 8 neutron)
  bool llastn = false;                       // the split is made in the current attempt
  bool llast1 = false;                       // the struck nucleon was used as a target
};
inline Depnuc depnuc;

} // namespace voran
