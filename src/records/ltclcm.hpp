// Lattice cells of the current particle (0: no lattice cell).
#pragma once

namespace voran {

struct Ltclcm {
  int mlattc = 0; // cell the particle is in
  int newlat = 0; // cell at the end of the step
  int mlatld = 0; // cell before the last step
  int mlatm1 = 0; // cell before the last cell change of the step
  int mltsen = 0; // cell holding the sense point
  int mltsm1 = 0; // its companion
};
inline Ltclcm ltclcm;

} // namespace voran
