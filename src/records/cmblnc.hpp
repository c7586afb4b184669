// Conservation bookkeeping of the current interaction.
#pragma once

namespace voran {

// Minimal version: the total energy and momentum of the colliding pair, which the elastic
// events write.
struct Cmblnc {
  double ettot = 0.0, pttot = 0.0, pxttot = 0.0, pyttot = 0.0, pzttot = 0.0;
  int kpprct = 0;  // projectile code of the interaction in the hadron table (0: none)
  int llprct = -1; // orbital angular momentum brought in by the projectile (-1: not given)
};
inline Cmblnc cmblnc;

} // namespace voran
