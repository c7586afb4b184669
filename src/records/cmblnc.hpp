// Conservation bookkeeping of the current interaction.
#pragma once

namespace voran {

// Minimal version: the total energy and momentum of the colliding pair, which the elastic
// events write.
struct Cmblnc {
  double ettot = 0.0, pttot = 0.0, pxttot = 0.0, pyttot = 0.0, pzttot = 0.0;
};
inline Cmblnc cmblnc;

} // namespace voran
