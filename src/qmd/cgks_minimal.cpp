// Squared Clebsch-Gordan coefficients of two isospins.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "oldstring/resonance_services.hpp"

namespace voran {

namespace {

// Factorial of n (0 <= n <= 30).
double fact(int n) {
  double f = 1.0;
  for (int k = 2; k <= n; ++k) f *= k;
  return f;
}

} // namespace

// Minimal version: the coefficient from the closed (Racah) formula for doubled isospins up to
// 10; the QMD generator's coefficient table replaces this.
float cgks(int j1, int j2, int j, int m1, int m2) {
  constexpr int kMaxTwice = 20;
  if (j1 < 0 || j2 < 0 || j < 0 || j1 > kMaxTwice || j2 > kMaxTwice || j > kMaxTwice) {
    errex("wrong input in cgks");
    return 0.0f;
  }
  const int m = m1 + m2;
  if (std::abs(m1) > j1 || std::abs(m2) > j2 || std::abs(m) > j) return 0.0f;
  if ((j1 + m1) % 2 != 0 || (j2 + m2) % 2 != 0 || (j1 + j2 + j) % 2 != 0) return 0.0f;
  if (j > j1 + j2 || j < std::abs(j1 - j2)) return 0.0f;
  if (j1 == 0 || j2 == 0) return 1.0f;
  // Integer (undoubled) combinations of the Racah formula.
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
  return float(pre * sum * sum);
}

} // namespace voran
