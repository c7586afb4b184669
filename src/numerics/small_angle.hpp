// Sine and cosine of the small angles that multiple scattering samples at every step, without a
// library call where the Taylor series converges fast: for |x| <= 1 the series of sin x to
// x^19 and of cos x to x^20 leave remainders below 1e-19 of the value (|x|^21/21! and
// |x|^22/22!), so the result is the function to within the roundings of the evaluation (one
// or two units of the last place, as close as the library's own result). Larger angles and
// arguments that are not finite go to the library.
#pragma once
#include <cmath>

namespace voran {

namespace detail {
inline constexpr double kSmallAngle = 1.0;
// Coefficients of x^(2k+3) and x^(2k+2): (-1)^(k+1) / (2k+3)! and (-1)^(k+1) / (2k+2)!.
inline constexpr double kSin[] = {-1.0 / 6.0,
                                  1.0 / 120.0,
                                  -1.0 / 5040.0,
                                  1.0 / 362880.0,
                                  -1.0 / 39916800.0,
                                  1.0 / 6227020800.0,
                                  -1.0 / 1307674368000.0,
                                  1.0 / 355687428096000.0,
                                  -1.0 / 121645100408832000.0};
inline constexpr double kCos[] = {-1.0 / 2.0,
                                  1.0 / 24.0,
                                  -1.0 / 720.0,
                                  1.0 / 40320.0,
                                  -1.0 / 3628800.0,
                                  1.0 / 479001600.0,
                                  -1.0 / 87178291200.0,
                                  1.0 / 20922789888000.0,
                                  -1.0 / 6402373705728000.0,
                                  1.0 / 2432902008176640000.0};
inline double sin_series(double x, double x2) {
  const double p =
      kSin[0] +
      x2 * (kSin[1] +
            x2 * (kSin[2] +
                  x2 * (kSin[3] +
                        x2 * (kSin[4] +
                              x2 * (kSin[5] + x2 * (kSin[6] + x2 * (kSin[7] + x2 * (kSin[8]))))))));
  return x + x * x2 * p;
}
inline double cos_series(double x2) {
  const double p =
      kCos[0] +
      x2 * (kCos[1] +
            x2 * (kCos[2] +
                  x2 * (kCos[3] +
                        x2 * (kCos[4] +
                              x2 * (kCos[5] +
                                    x2 * (kCos[6] +
                                          x2 * (kCos[7] + x2 * (kCos[8] + x2 * (kCos[9])))))))));
  return 1 + x2 * p;
}
} // namespace detail

inline double small_angle_sin(double x) {
  if (!(std::fabs(x) <= detail::kSmallAngle)) return std::sin(x);
  return detail::sin_series(x, x * x);
}

inline void small_angle_sincos(double x, double& s, double& c) {
  if (!(std::fabs(x) <= detail::kSmallAngle)) {
    s = std::sin(x);
    c = std::cos(x);
    return;
  }
  const double x2 = x * x;
  s = detail::sin_series(x, x2);
  c = detail::cos_series(x2);
}

} // namespace voran
