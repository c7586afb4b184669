// Units and print level of the photon/hadron generator: the card input unit, the output unit of
// every printout, and the print level (messages only above 4).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Poinou {
  int li = 0;
  int lo = 6;
  int lpri = 0;
};
inline Poinou poinou;

} // namespace voran
