// Parameters of the nuclear level density.
#pragma once

namespace voran {

struct Cmshpr {
  double gamfss = -15.21; // damping parameter of the shell correction (0: undamped, old model)
};
inline Cmshpr cmshpr;

} // namespace voran
