// Squared Clebsch-Gordan coefficients <j1/2 m1/2, j2/2 m2/2 | j/2 (m1+m2)/2>^2 of two isospins
// j1, j2 = 1..3 (doubled), rounded to five decimals, without signs.  Nine blocks (j1 outer,
// j2 inner), each over j = |j1-j2|..j1+j2 (outermost), m1, m2 (innermost) in steps of 2, every
// combination present (0 where |m1+m2| > j); block k = j2 + 3 j1 - 3 starts behind ivek(k).
// The table is built once from the Racah closed form.
#pragma once
#include <cmath>
#include <cstdlib>

#include "runtime/array.hpp"

namespace voran {

namespace cgkblk_detail {

inline double fact(int n) {
  double f = 1.0;
  for (int k = 2; k <= n; ++k) f *= k;
  return f;
}

// Squared coefficient of doubled isospins from the Racah formula (0 when not allowed).
inline double racah_squared(int j1, int j2, int j, int m1, int m2) {
  const int m = m1 + m2;
  if (std::abs(m1) > j1 || std::abs(m2) > j2 || std::abs(m) > j) return 0.0;
  if ((j1 + m1) % 2 != 0 || (j2 + m2) % 2 != 0 || (j1 + j2 + j) % 2 != 0) return 0.0;
  if (j > j1 + j2 || j < std::abs(j1 - j2)) return 0.0;
  const int a = (j1 + j2 - j) / 2, b = (j1 - j2 + j) / 2, c = (-j1 + j2 + j) / 2;
  const int d = (j1 + j2 + j) / 2 + 1;
  const double pre = (j + 1) * fact(a) * fact(b) * fact(c) / fact(d) * fact((j + m) / 2) *
                     fact((j - m) / 2) * fact((j1 - m1) / 2) * fact((j1 + m1) / 2) *
                     fact((j2 - m2) / 2) * fact((j2 + m2) / 2);
  double sum = 0.0;
  for (int k = 0; k <= a; ++k) {
    const int t1 = (j1 - m1) / 2 - k, t2 = (j2 + m2) / 2 - k;
    const int t3 = (j - j2 + m1) / 2 + k, t4 = (j - j1 - m2) / 2 + k;
    if (t1 < 0 || t2 < 0 || t3 < 0 || t4 < 0) continue;
    const double term = 1.0 / (fact(k) * fact(a - k) * fact(t1) * fact(t2) * fact(t3) * fact(t4));
    sum += (k % 2 == 0) ? term : -term;
  }
  return pre * sum * sum;
}

} // namespace cgkblk_detail

struct Cgkblk {
  rt::Vec<float, 227> cgksq{};
  // Offsets of the nine blocks, by j2 + 3 j1 - 3.
  static constexpr int ivek[9] = {0, 8, 20, 36, 48, 75, 111, 127, 163};
  Cgkblk() {
    int n = 0;
    for (int j1 = 1; j1 <= 3; ++j1)
      for (int j2 = 1; j2 <= 3; ++j2)
        for (int j = std::abs(j1 - j2); j <= j1 + j2; j += 2)
          for (int m1 = -j1; m1 <= j1; m1 += 2)
            for (int m2 = -j2; m2 <= j2; m2 += 2) {
              const double v = cgkblk_detail::racah_squared(j1, j2, j, m1, m2);
              cgksq(++n) = static_cast<float>(std::round(v * 1.0e5) / 1.0e5);
            }
  }
};
inline Cgkblk cgkblk;

} // namespace voran
