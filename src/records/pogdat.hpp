// Stored Gauss-Legendre rules on [-1, 1]: weights and abscissas of all rules one after the
// other, and the index of the first entry of the n-point rule.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pogdat {
  rt::Vec<double, 273> a{};
  rt::Vec<double, 273> x{};
  rt::Vec<int, 96> ktab{};
};
inline Pogdat pogdat;

} // namespace voran
