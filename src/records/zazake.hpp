// Radial profile of the unfused chains of the last chain-fusion call (zazake): zakein(j) counts
// the chains whose transverse radius r (fm) has trunc(r/0.2 + 2) <= j.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Zazake {
  rt::Vec<double, 100> zakein{};
};
inline Zazake zazake;

} // namespace voran
