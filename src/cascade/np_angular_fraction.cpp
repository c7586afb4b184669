#include "cascade/np_angular_fraction.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/interpolation.hpp"
#include "records/h1pwxs.hpp"

namespace voran {

void lg1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst, int& nlgndr, double* coenow) {
  const H1pwxs& h = h1pwxs;
  if (ieofst + ipofst < 1) {
    ieofst = 0;
    int k = 1;
    while (k < h.nene1h && h.ekei1h(k + 1) <= ekeneu) {
      ieofst += h.npoi1h(k);
      ++k;
    }
    ipofst = k;
  }
  const int k = ipofst;
  nlgndr = 0;
  if (k < 2 || k > 3) return;
  const int n = h.nlgi1h(k);
  const double* tab = k == 2 ? h.clg21h.data() : h.clg31h.data();
  e4aint(elnneu, coenow, h.dlni1h(k), h.elni1h(k), tab, h.npoi1h(k) + 1, n, 1, n);
  nlgndr = n;
}

namespace {

// Legendre polynomials P_0..P_9 at x.
void legendre(double x, double* p) {
  p[0] = 1;
  p[1] = x;
  for (int l = 1; l < 9; ++l) p[l + 1] = ((2 * l + 1) * x * p[l] - l * p[l - 1]) / (l + 1);
}

} // namespace

double paufnp(double ekelab, double csthmn, double csthmx) {
  double e = ekelab, ln = 0;
  if (!(e <= 0.1)) {
    e = 0.1;
    ln = -2.3025850929940455;
  } else {
    // No energy: the isotropic range.
    ln = e > 0 ? std::log(e) : -1e30;
  }
  int ie = -1, ip = -1, n = 0;
  double c[14] = {};
  if (e > 0) { lg1hpw(e, ln, ie, ip, n, c); }
  const double a = csthmx, b = csthmn;
  double pa[10], pb[10], p1[10], pm[10];
  legendre(a, pa);
  legendre(b, pb);
  legendre(1, p1);
  legendre(-1, pm);
  // Integral of P_l over [x1, x2]: (P_{l+1} - P_{l-1}) / (2l + 1) between the ends.
  auto integral = [](const double* lo, const double* hi, int l) {
    return ((hi[l + 1] - hi[l - 1]) - (lo[l + 1] - lo[l - 1])) / (2 * l + 1);
  };
  const int lmax = std::min(n, 8);
  if (std::fabs(a + b) < 1e-6) {
    double s = 1 - a;
    for (int l = 2; l <= 8 && l < n + 1; l += 2) s += 2 * c[l - 1] * integral(pa, p1, l);
    return s;
  }
  double s = ((1 - a) + (1 + b)) / 2;
  for (int l = 1; l <= lmax; ++l) s += c[l - 1] * (integral(pa, p1, l) + integral(pm, pb, l));
  return s;
}

} // namespace voran
