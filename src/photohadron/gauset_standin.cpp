// Gauss-Legendre abscissas and weights on an interval for the hard cross sections.
#include <cmath>
#include <numbers>

#include "photohadron/hard.hpp"

namespace voran {

namespace {

// Point counts with a rule of their own; the rules are computed once on [-1, 1] and kept.
constexpr int kCounts[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                           14, 15, 16, 20, 24, 32, 40, 48, 64, 80, 96};
constexpr int kRules = sizeof(kCounts) / sizeof(kCounts[0]);

struct Rules {
  bool done[kRules] = {};
  double x[kRules][96] = {};
  double w[kRules][96] = {};
};
Rules rules;

int rule_index(int n) {
  for (int i = 0; i < kRules; ++i)
    if (kCounts[i] == n) return i;
  return -1;
}

// Roots of the Legendre polynomial P_n by Newton's method from the Chebyshev estimates, and the
// weights 2/((1 - x^2) P_n'(x)^2); ascending abscissas.
void make_rule(int k) {
  const int n = kCounts[k];
  for (int i = 0; i < (n + 1) / 2; ++i) {
    double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
    double dp = 1.0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = x;
      for (int j = 2; j <= n; ++j) {
        const double p2 = ((2 * j - 1) * x * p1 - (j - 1) * p0) / j;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1.0);
      const double dx = p1 / dp;
      x -= dx;
      if (std::abs(dx) < 1e-16) break;
    }
    const double wt = 2.0 / ((1.0 - x * x) * dp * dp);
    rules.x[k][i] = -x;
    rules.w[k][i] = wt;
    rules.x[k][n - 1 - i] = x;
    rules.w[k][n - 1 - i] = wt;
  }
  if (n % 2 == 1) rules.x[k][n / 2] = 0.0;
  rules.done[k] = true;
}

} // namespace

// Minimal version: the generator's Gauss-Legendre set-up of the cross-section part, with the
// same rules (the listed counts, multiples of 96 on equal pieces, midpoints otherwise); the
// set-up of the cross-section part replaces it.
void wkt_gauset(double ax, double bx, int nx, double* z, double* w) {
  if (nx < 1) return;
  const double len = bx - ax;
  if (nx == 1) {
    z[0] = 0.5 * (ax + bx);
    w[0] = len;
    return;
  }
  int npiece = 1, n = nx;
  if (nx > 96 && nx % 96 == 0) {
    npiece = nx / 96;
    n = 96;
  }
  const int k = rule_index(n);
  if (k < 0) {
    // No rule of this order: the midpoint rule on nx equal pieces.
    const double h = len / nx;
    for (int i = 0; i < nx; ++i) {
      z[i] = ax + (i + 0.5) * h;
      w[i] = h;
    }
    return;
  }
  if (!rules.done[k]) make_rule(k);
  const double h = len / npiece;
  for (int p = 0; p < npiece; ++p) {
    const double a = ax + p * h, half = 0.5 * h;
    for (int i = 0; i < n; ++i) {
      z[p * n + i] = a + half * (rules.x[k][i] + 1.0);
      w[p * n + i] = half * rules.w[k][i];
    }
  }
}

} // namespace voran
