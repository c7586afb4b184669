// Gauss-Legendre abscissas and weights on any interval from the stored rules of 2 to 16, 20,
// 24, 32, 40, 48, 64, 80 and 96 points; other multiples of 96 as composite 96-point rules, any
// other point number as the midpoint rule.
#include "photohadron/cross_sections.hpp"
#include "photohadron/gauss_rule_data.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pogdat.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
int gaudat_filled = 0;

bool stored_rule(int n) {
  for (int k : kStoredGaussPoints)
    if (k == n) return true;
  return false;
}
} // namespace

void wkt_gaudat() {
  if (gaudat_filled != 0) return;
  auto& g = pogdat;
  for (int i = 1; i <= 273; ++i) {
    g.x(i) = stored_gauss_abscissae[i - 1];
    g.a(i) = stored_gauss_weights[i - 1];
  }
  g.ktab.fill(0);
  for (std::size_t k = 0; k < kStoredGaussPoints.size(); ++k)
    g.ktab(kStoredGaussPoints[k]) = kStoredGaussFirst[k];
  gaudat_filled = 1;
}

void wkt_gauset(double ax, double bx, int nx, double* z, double* w) {
  if (nx < 0) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,I8)", "WKT_GAUSET: negative number of points", nx);
    wkt_fatal("WKT_GAUSET: negative number of points");
  }
  if (nx == 0) return;
  const double alpha = 0.5 * (bx + ax);
  const double beta = 0.5 * (bx - ax);
  if (nx == 1) {
    z[0] = alpha;
    w[0] = bx - ax;
    return;
  }
  if (nx <= 96 && stored_rule(nx)) {
    wkt_gaudat();
    const auto& g = pogdat;
    const int m = nx / 2;
    const int k0 = g.ktab(nx);
    for (int j = 1; j <= m; ++j) {
      const int e = k0 + j - 1;
      const double delta = beta * g.x(e);
      const double omega = beta * g.a(e);
      z[j - 1] = alpha - delta;
      w[j - 1] = omega;
      z[nx - j] = alpha + delta;
      w[nx - j] = omega;
    }
    if (nx % 2 == 1) {
      z[m] = alpha;
      w[m] = beta * g.a(k0 + m);
    }
    return;
  }
  if (nx % 96 == 0) {
    wkt_gaudat();
    const auto& g = pogdat;
    const int d = nx / 96;
    for (int p = 0; p < d; ++p) {
      const double c = alpha - beta + (2 * p + 1) * beta / d;
      for (int j = 1; j <= 48; ++j) {
        const int e = g.ktab(96) + j - 1;
        const double delta = beta * g.x(e) / d;
        const double omega = beta * g.a(e) / d;
        z[96 * p + j - 1] = c - delta;
        w[96 * p + j - 1] = omega;
        z[96 * p + 96 - j] = c + delta;
        w[96 * p + 96 - j] = omega;
      }
    }
    return;
  }
  const double h = (bx - ax) / nx;
  for (int i = 1; i <= nx; ++i) {
    z[i - 1] = ax + (i - 0.5) * h;
    w[i - 1] = h;
  }
}

} // namespace voran
