// Sine and cosine of the small angles that multiple scattering samples at every step, without a
// library call where the Taylor series converges fast: for |x| <= 0.5 the series of sin x to
// x^15 and of cos x to x^16 leave remainders below 5e-20 of the value (|x|^17/17! and
// |x|^18/18!), so the result is the function to within the roundings of the evaluation (one
// or two units of the last place, as close as the library's own result). Larger angles and
// arguments that are not finite go to the library.
#pragma once
#include <cmath>

namespace voran {

namespace detail {
inline constexpr double kSmallAngle = 0.5;
// Coefficients of x^(2k+1) and x^(2k): (-1)^k / (2k+1)! and (-1)^k / (2k)!.
inline constexpr double kSin[] = {
    -1.0 / 6,        1.0 / 120,          -1.0 / 5040,           1.0 / 362880,
    -1.0 / 39916800, 1.0 / 6227020800.0, -1.0 / 1307674368000.0};
inline constexpr double kCos[] = {
    -0.5,           1.0 / 24,        -1.0 / 720,           1.0 / 40320,
    -1.0 / 3628800, 1.0 / 479001600, -1.0 / 87178291200.0, 1.0 / 20922789888000.0};
inline double sin_series(double x, double x2) {
  const double p =
      kSin[0] +
      x2 * (kSin[1] +
            x2 * (kSin[2] + x2 * (kSin[3] + x2 * (kSin[4] + x2 * (kSin[5] + x2 * kSin[6])))));
  return x + x * x2 * p;
}
inline double cos_series(double x2) {
  const double p =
      kCos[1] +
      x2 * (kCos[2] +
            x2 * (kCos[3] + x2 * (kCos[4] + x2 * (kCos[5] + x2 * (kCos[6] + x2 * kCos[7])))));
  return 1 + x2 * (kCos[0] + x2 * p);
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
