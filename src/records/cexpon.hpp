// The three-point exponential problem handed from fzero to fexpon: y(x) = A·e^(a·x) + B through
// (0, f1), (x2, f2), (x3, f3).
#pragma once

namespace voran {

struct Cexpon {
  double x2 = 0;   // second abscissa, measured from the first
  double x3 = 0;   // third abscissa, measured from the first
  double ff = 0;   // (f3 - f1)/(f2 - f1)
  double omff = 0; // 1 - ff
};
inline Cexpon cexpon;

} // namespace voran
