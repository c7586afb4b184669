// The cube root of the isotope tabulation's integrands in line: the density-depth potentials
// and the Fermi averages take one at every abscissa, and the library's call (a reduction by
// frexp, a polynomial, a rational step and ldexp, each a call of its own) costs several times
// the arithmetic.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

namespace voran {

namespace cube_root_detail {

inline constexpr double kFactor[5] = {1.0 / 1.5874010519681994748, 1.0 / 1.2599210498948731648, 1.0,
                                      1.2599210498948731648, 1.5874010519681994748};

// The reduction and the steps of the C library's cube root, for normal x: x = xm 2^xe with
// xm in [0.5, 1), a polynomial first guess u of xm^(1/3), one rational (Halley) step, the
// factor 2^((xe mod 3)/3), and the exponent xe/3 put in by an exact power of 2.
inline double normal_cube_root(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const int xe = static_cast<int>((bits >> 52) & 0x7ff) - 1022;
  const double xm = std::bit_cast<double>((bits & 0x000fffffffffffffull) | 0x3fe0000000000000ull);
  const double u =
      (0.354895765043919860 +
       ((1.50819193781584896 +
         ((-2.11499494167371287 +
           ((2.44693122563534430 +
             ((-1.83469277483613086 + (0.784932344976639262 - 0.145263899385486377 * xm) * xm) *
              xm)) *
            xm)) *
          xm)) *
        xm));
  const double t2 = u * u * u;
  const double ym = u * (t2 + 2.0 * xm) / (2.0 * t2 + xm) * kFactor[2 + xe % 3];
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(xe / 3 + 1023) << 52);
  return (x > 0.0 ? ym : -ym) * scale;
}

// Whether normal_cube_root gives std::cbrt bit for bit on this platform, over mantissas and
// exponents of both signs; if not, every cube root is the library's.  The arguments pass
// through memory the compiler cannot see into, so that the library is called (a cube root of a
// constant would be folded, correctly rounded, where the library may differ in the last bit).
inline bool agrees_with_library() {
  for (int i = 0; i < 3000; ++i) {
    const double m = 1.0 + i / 3000.0;
    volatile double v[2] = {std::ldexp(i % 2 == 0 ? m : -m, i % 61 - 30),
                            0.001 + 0.999 * ((i * 7919) % 3000) / 3000.0};
    for (int j = 0; j < 2; ++j) {
      const double x = v[j];
      if (std::bit_cast<std::uint64_t>(normal_cube_root(x)) !=
          std::bit_cast<std::uint64_t>(std::cbrt(x))) {
        return false;
      }
    }
  }
  return true;
}
inline const bool kInLine = agrees_with_library();

} // namespace cube_root_detail

// std::cbrt(x), the same value: in line for normal numbers (when the platform's library takes
// the same steps), the library's for 0, subnormals, infinities and NaN.
inline double cube_root(double x) {
  const unsigned e = (std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff;
  if (e == 0 || e == 0x7ff || !cube_root_detail::kInLine) return std::cbrt(x);
  return cube_root_detail::normal_cube_root(x);
}

} // namespace voran
