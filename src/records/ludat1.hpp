// Switches mst(1..40) and parameters par(1..80) of the older string-fragmentation package:
// line ranges of the record tools, fragmentation scheme, decays, mass smearing, error
// bookkeeping, flavour, transverse-momentum and longitudinal parameters.  Start values are set
// by the constructor (src/oldstring/ludata.cpp).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Ludat1 {
  rt::Vec<int, 40> mst{};
  rt::Vec<float, 80> par{};
  Ludat1();
};
inline Ludat1 ludat1;

} // namespace voran
