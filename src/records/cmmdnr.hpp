// Boundary-free distance around the particle's new position.
#pragma once

namespace voran {

struct Cmmdnr {
  double ddnear = 0;   // no boundary lies closer to the new position, cm (0: not known)
  bool lfldnr = false; // reserved
};
inline Cmmdnr cmmdnr;

} // namespace voran
