// Integer powers by repeated squaring, shared by the quadrature rules and the polylogarithms.
#pragma once

namespace voran {

// x^n for an integer n, by repeated squaring.
inline double ipow(double x, int n) {
  unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  double r = 1.0;
  while (m) {
    if (m & 1u) r *= x;
    x *= x;
    m >>= 1;
  }
  return n < 0 ? 1.0 / r : r;
}

} // namespace voran
