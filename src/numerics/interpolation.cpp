#include "numerics/interpolation.hpp"

#include <cmath>

#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

using iounit::lunerr;
using iounit::lunout;
namespace {

// Integer part of a grid position, truncated towards zero and kept within a range that no table
// reaches, so that a far-away or undefined abscissa cannot overflow the conversion (a position
// that is not a number counts as far below the table).
int grid_index(double hx) {
  constexpr double kFar = 1.0e9;
  if (!(hx > -kFar)) return -static_cast<int>(kFar);
  if (hx > kFar) return static_cast<int>(kFar);
  return static_cast<int>(hx);
}

// Whether two grid positions agree in single precision (positions beyond the single-precision
// range never do, and are not converted).
bool same_single(double a, double b) {
  constexpr double kSingleMax = 1.0e38;
  if (!(std::abs(a) < kSingleMax && std::abs(b) < kSingleMax)) return false;
  return static_cast<float>(a) == static_cast<float>(b);
}

// Parabola through entries a, b, c (1-based) of the grid, evaluated at xx, with abscissae taken
// relative to `origin` (rounding only).
double parabola_at(const double* xi, const double* tab, int a, int b, int c, double xx,
                   double origin) {
  double aa, bb, cc;
  parabo(aa, bb, cc, xi[a - 1] - origin, xi[b - 1] - origin, xi[c - 1] - origin, tab[a - 1],
         tab[b - 1], tab[c - 1]);
  const double u = xx - origin;
  return (aa * u + bb) * u + cc;
}

// Same in ln(tab).
double log_parabola_at(const double* xi, const double* tab, int a, int b, int c, double xx) {
  const double origin = xi[b - 1];
  double aa, bb, cc;
  parabo(aa, bb, cc, xi[a - 1] - origin, xi[b - 1] - origin, xi[c - 1] - origin,
         std::log(tab[a - 1]), std::log(tab[b - 1]), std::log(tab[c - 1]));
  const double u = xx - origin;
  return (aa * u + bb) * u + cc;
}

// Exponent of the power law through entries a and b that vanishes at the abscissa of entry c.
double power_exponent(const double* xi, const double* tab, int a, int b, int c) {
  return (std::log(tab[a - 1]) - std::log(tab[b - 1])) /
         std::log((xi[c - 1] - xi[a - 1]) / (xi[c - 1] - xi[b - 1]));
}

} // namespace

void parabo(double& aa, double& bb, double& cc, double x1, double x2, double x3, double y1,
            double y2, double y3) {
  aa = (y3 - y2) / ((x3 - x1) * (x3 - x2)) - (y2 - y1) / ((x2 - x1) * (x3 - x1));
  bb = (y3 - y2) / (x3 - x2) - (x2 + x3) * aa;
  cc = y3 - aa * x3 * x3 - bb * x3;
}

void e4intp(double xx, double& tintp, double xh, double x0, const double* tab, int np) {
  const double hx = (xx - x0) / xh;
  const int m = grid_index(hx);
  const double fr = hx - m;
  const auto t = [tab](int i) { return tab[i - 1]; };
  if (m <= 0) {
    if (same_single(hx, 0.0)) {
      tintp = t(1);
    } else if (m < 0) {
      rt::write_l(lunout, "E4intp Error!!", m);
      rt::write_l(lunerr, "E4intp Error!!", m);
      tintp = t(1);
    } else {
      const double u = 1.0 - fr;
      tintp = t(2) + 0.5 * u * (t(1) - t(3)) + u * u * (0.5 * (t(1) + t(3)) - t(2));
    }
  } else if (m + 3 > np) {
    if (same_single(hx, np - 1)) {
      tintp = t(np);
    } else if (m + 2 > np) {
      const int mp2 = m + 2;
      const double npm1 = np - 1;
      rt::write_l(lunout, "E4intp Error!!", xx, mp2, np, hx, npm1, xh, x0);
      rt::write_l(lunerr, "E4intp Error!!", xx, mp2, np, hx, npm1, xh, x0);
      tintp = t(np);
    } else {
      tintp =
          t(m + 1) + 0.5 * fr * (t(m + 2) - t(m)) + fr * fr * (0.5 * (t(m) + t(m + 2)) - t(m + 1));
    }
  } else {
    const double f2 = fr * fr;
    const double f3 = f2 * fr;
    tintp = (f2 - 0.5 * (fr + f3)) * t(m) + (1.0 - 2.5 * f2 + 1.5 * f3) * t(m + 1) +
            (0.5 * fr + 2.0 * f2 - 1.5 * f3) * t(m + 2) + 0.5 * (f3 - f2) * t(m + 3);
  }
}

void e4aint(double xx, double* tintp, double xh, double x0, const double* tab, int np, int nar,
            int na0, int na1) {
  (void)nar; // the columns used are na0..na1 of nar
  const double hx = (xx - x0) / xh;
  const int m = grid_index(hx);
  const double fr = hx - m;
  // Entry i of column ia.
  const auto t = [tab, np](int i, int ia) { return tab[static_cast<long>(ia - 1) * np + (i - 1)]; };
  if (m <= 0) {
    if (same_single(hx, 0.0)) {
      for (int ia = na0; ia <= na1; ++ia) tintp[ia - 1] = t(1, ia);
    } else if (m < 0) {
      for (const int unit : {lunout, lunerr}) {
        rt::write(unit, "(A)", "");
        rt::write_l(unit, "E4aint Error!! N1:", m);
        rt::write(unit, "(A)", "");
      }
      for (int ia = na0; ia <= na1; ++ia) tintp[ia - 1] = 0.0;
    } else {
      const double u = 1.0 - fr;
      for (int ia = na0; ia <= na1; ++ia)
        tintp[ia - 1] = t(2, ia) + 0.5 * u * (t(1, ia) - t(3, ia)) +
                        u * u * (0.5 * (t(1, ia) + t(3, ia)) - t(2, ia));
    }
  } else if (m + 3 > np) {
    if (same_single(hx, np - 1)) {
      for (int ia = na0; ia <= na1; ++ia) tintp[ia - 1] = t(np, ia);
    } else if (m + 2 > np) {
      const int mp2 = m + 2;
      const double npm1 = np - 1;
      rt::write(lunout, "(A)", "");
      rt::write_l(lunout, "E4aint Error!! N3", mp2, np, hx, npm1);
      rt::write(lunout, "(A)", "");
      rt::write(lunerr, "(A)", "");
      rt::write_l(lunerr, "E4aint Error!! N3:", mp2, np, hx, npm1);
      rt::write(lunerr, "(A)", "");
      for (int ia = na0; ia <= na1; ++ia) tintp[ia - 1] = 0.0;
    } else {
      for (int ia = na0; ia <= na1; ++ia)
        tintp[ia - 1] = t(m + 1, ia) + 0.5 * fr * (t(m + 2, ia) - t(m, ia)) +
                        fr * fr * (0.5 * (t(m, ia) + t(m + 2, ia)) - t(m + 1, ia));
    }
  } else {
    const double f2 = fr * fr;
    const double f3 = f2 * fr;
    const double c0 = f2 - 0.5 * (fr + f3);
    const double c1 = 1.0 - 2.5 * f2 + 1.5 * f3;
    const double c2 = 0.5 * fr + 2.0 * f2 - 1.5 * f3;
    const double c3 = 0.5 * (f3 - f2);
    for (int ia = na0; ia <= na1; ++ia)
      tintp[ia - 1] = c0 * t(m, ia) + c1 * t(m + 1, ia) + c2 * t(m + 2, ia) + c3 * t(m + 3, ia);
  }
}

void d4intp(double xx, double& tintp, const double* xi, const double* tab, int np) {
  int j = 2;
  if (xx > xi[0]) {
    while (j < np && xx > xi[j - 1]) ++j;
  }
  const int r0 = j < np ? j - 1 : j - 2; // first entry of the right parabola
  const int l0 = j > 2 ? j - 2 : 1;      // first entry of the left parabola
  const double origin = xi[j - 2];
  const double right = parabola_at(xi, tab, r0, r0 + 1, r0 + 2, xx, origin);
  const double left = parabola_at(xi, tab, l0, l0 + 1, l0 + 2, xx, origin);
  const double d = (xx - xi[j - 2]) / (xi[j - 1] - xi[j - 2]);
  tintp = left * (1.0 - d) + right * d;
}

void u4intp(double xx, double& tintp, const double* xi, const double* tab, int np) {
  if (xx <= xi[0]) {
    tintp = tab[0];
    return;
  }
  if (xx > xi[np - 1]) {
    tintp = tab[np - 1];
    return;
  }
  int k = 1;
  while (xx > xi[k]) ++k; // xi(k) < xx <= xi(k + 1)
  const auto x = [xi](int i) { return xi[i - 1]; };
  const auto y = [tab](int i) { return tab[i - 1]; };
  if (k + 1 < np) {
    double r;
    if (y(k + 2) > 1e-5 * y(k + 1)) {
      r = log_parabola_at(xi, tab, k, k + 1, k + 2, xx);
    } else {
      // The table drops towards zero at k + 2: power law through k and k + 1 vanishing there.
      const double p = power_exponent(xi, tab, k, k + 1, k + 2);
      r = std::log(y(k)) + p * std::log((x(k + 2) - xx) / (x(k + 2) - x(k)));
    }
    if (k >= 2) {
      const double l = log_parabola_at(xi, tab, k - 1, k, k + 1, xx);
      const double d = (xx - x(k)) / (x(k + 1) - x(k));
      tintp = std::exp(l * (1.0 - d) + r * d);
    } else {
      tintp = std::exp(r);
    }
  } else if (y(np) <= 1e-5 * y(np - 1)) {
    const double p = power_exponent(xi, tab, np - 2, np - 1, np);
    const double base = (x(np) - xx) / (x(np) - x(np - 2));
    tintp = base > 0.0 ? y(np - 2) * std::pow(base, p) : 0.0;
  } else {
    tintp = std::exp(log_parabola_at(xi, tab, np - 2, np - 1, np, xx));
  }
}

double yinter(double xvalue, const double* xarray, const double* yarray, int idimen) {
  for (int i = 2; i <= idimen; ++i) {
    const double xl = xarray[i - 2];
    const double xr = xarray[i - 1];
    if (xl <= xvalue && xvalue <= xr)
      return yarray[i - 2] + (yarray[i - 1] - yarray[i - 2]) * (xvalue - xl) / (xr - xl);
  }
  return 0.0;
}

double yd2int(double x, const double* xtab, const double* ytab, int np) {
  int k = 1;
  while (k < np && !(xtab[k - 1] > x)) ++k;
  if (k < 2) k = 2;
  const double xl = xtab[k - 2];
  return ytab[k - 2] + (ytab[k - 1] - ytab[k - 2]) * (x - xl) / (xtab[k - 1] - xl);
}

double ye2int(double x, double xh, double x0, const double* ytab, int np) {
  const double hx = (x - x0) / xh;
  int k = grid_index(hx);
  k = k < 0 ? 2 : (k > np - 2 ? np : k + 2);
  const double dx = hx - (k - 2);
  return ytab[k - 2] + (ytab[k - 1] - ytab[k - 2]) * dx;
}

} // namespace voran
