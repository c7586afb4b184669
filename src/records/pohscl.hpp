// Scale factors and modes of the current combination: strong coupling, initial-state radiation, a
// third scale and the parton densities.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pohscl {
  double aqqal = 0;
  double aqqali = 0;
  double aqqalf = 0;
  double aqqpd = 0;
  int nqqal = 0;
  int nqqali = 0;
  int nqqalf = 0;
  int nqqpd = 0;
};
inline Pohscl pohscl;

} // namespace voran
