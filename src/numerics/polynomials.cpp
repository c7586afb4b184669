// Orthogonal polynomials, Bezier curves and roots of cubics.
#include "numerics/polynomials.hpp"

#include <cfloat>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/polylog.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

double flgndr(double x, int lmax, double* plgndr) {
  if (lmax < 0) flabrt("FLGNDR", "LMAX OUT OF RANGE");
  plgndr[0] = 1.0;
  if (lmax == 0) return 1.0;
  plgndr[1] = x;
  double pm = 1.0, p = x;
  for (int l = 1; l < lmax; ++l) {
    const double pn = ((2 * l + 1) * x * p - l * pm) / (l + 1);
    pm = p;
    p = pn;
    plgndr[l + 1] = pn;
  }
  return p;
}

double flagrr(double x, int n, double a, double* plag) {
  if (n < 0) flabrt("FLAGRR", "N OUT OF RANGE");
  plag[0] = 1.0;
  if (n == 0) return 1.0;
  plag[1] = a + 1.0 - x;
  double lm = 1.0, l = plag[1];
  for (int m = 2; m <= n; ++m) {
    const double ln = ((2 * m + a - 1.0 - x) * l - (m - 1 + a) * lm) / m;
    lm = l;
    l = ln;
    plag[m] = ln;
  }
  return l;
}

double flgexp(double x, int n, double a, const double* aco) {
  constexpr int nmax = 20;
  // The Laguerre values are kept in a local table of orders 0..20.
  if (n < 0 || n > nmax) flabrt("FLGEXP", "N OUT OF RANGE OF THE LAGUERRE TABLE");
  double plag[nmax + 1];
  flagrr(x, n, a, plag);
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) sum += aco[i] * plag[i];
  const double w = std::fabs(a) <= 5e-16 ? 1.0 : std::pow(x, 0.5 * a);
  return w * std::exp(-0.5 * x) * sum;
}

double fbezie(double x, const double* pbezie) {
  const double y = 1.0 - x;
  return y * y * y * pbezie[0] + 3.0 * x * y * y * pbezie[1] + 3.0 * x * x * y * pbezie[2] +
         x * x * x * pbezie[3];
}

double bezlni(double omega, double omemax, double omega1, double omega0, const double* pbezie,
              int nomega) {
  // The curve in t = (w - b)/(a - b) is rewritten as a cubic polynomial in w, whose terms are
  // integrated against w^(nomega-1) ln(omemax/w) one power at a time.
  const double a = omega1, b = omega0;
  if (a == b) flabrt("BEZLNI", "EMPTY BEZIER INTERVAL");
  const double ab = a - b;
  const double d = 1.0 / (ab * ab * ab);
  const double p0 = pbezie[0], p1 = pbezie[1], p2 = pbezie[2], p3 = pbezie[3];
  const double c[4] = {
      (a * a * a * p0 - 3.0 * a * a * b * p1 + 3.0 * a * b * b * p2 - b * b * b * p3) * d,
      3.0 * d * ((2.0 * a * b + a * a) * p1 - a * a * p0 - (2.0 * a * b + b * b) * p2 + b * b * p3),
      3.0 * d * (a * p0 - (2.0 * a + b) * p1 + (a + 2.0 * b) * p2 - b * p3),
      d * (3.0 * p1 - p0 - 3.0 * p2 + p3)};
  double sum = 0.0;
  for (int k = 0; k < 4; ++k) sum += c[k] * dlgomn(omega, omemax, omega0, nomega + k);
  return sum;
}

void radcub(double aa0, double aa1, double aa2, double aa3, double* x, double& x0, int& nrad) {
  if (std::fabs(x0) < 1e-30) x0 = 1.0;
  const double s = x0;
  const double t1 = 1e-30 * s, t2 = t1 * s, t3 = t2 * s;
  if (std::fabs(aa0) > t3) {
    // Monic cubic in y = x/s, reduced to Cardano's form.
    const double a1 = aa1 / (aa0 * s);
    const double a2 = aa2 / (aa0 * s * s);
    const double a3 = aa3 / (aa0 * s * s * s);
    const double q = (3.0 * a2 - a1 * a1) / 9.0;
    const double r = (9.0 * a1 * a2 - 27.0 * a3 - 2.0 * a1 * a1 * a1) / 54.0;
    const double d = r * r + q * q * q;
    const double shift = a1 / 3.0;
    if (d > 0.0) {
      const double sq = std::sqrt(d);
      const double ss = std::cbrt(r + sq);
      const double tt = std::cbrt(r - sq);
      x[0] = (ss + tt - shift) * s;
      x[1] = -1e30;
      x[2] = -1e30;
      nrad = 1;
    } else {
      // S = principal cube root of R + i sqrt(-D), T its conjugate: Re S + Re T = 2 Re S and
      // Im S - Im T = 2 Im S.
      const double im = std::sqrt(-d);
      const double rho = std::hypot(r, im);
      double res = 0.0, ims = 0.0;
      if (rho > 0.0) {
        const double mod = std::cbrt(rho);
        const double phi = std::atan2(im, r) / 3.0;
        res = mod * std::cos(phi);
        ims = mod * std::sin(phi);
      }
      const double sum = 2.0 * res;
      const double u = -std::sqrt(3.0) * (2.0 * ims);
      x[0] = (sum - shift) * s;
      x[1] = ((-sum + u) / 2.0 - shift) * s;
      x[2] = ((-sum - u) / 2.0 - shift) * s;
      nrad = 3;
    }
  } else if (std::fabs(aa1) > t2) {
    // Quadratic y^2 + p y + q in y = x/s; each root in the form free of cancellation.
    const double p = aa2 / (aa1 * s);
    const double q = aa3 / (aa1 * s * s);
    const double d = p * p - 4.0 * q;
    if (d < 0.0) {
      nrad = 0;
      return;
    }
    const double r = std::sqrt(d);
    if (p > 0.0) {
      x[0] = -2.0 * q / (p + r) * s;
      x[1] = -(p + r) / 2.0 * s;
    } else {
      const double rp = r - p;
      x[0] = rp / 2.0 * s;
      // rp = 0 only for p = q = 0: the double root y = 0.
      x[1] = rp != 0.0 ? 2.0 * q / rp * s : 0.0;
    }
    x[2] = -1e30;
    nrad = 2;
  } else if (std::fabs(aa2) > t1) {
    x[0] = -aa3 / aa2;
    x[1] = -1e30;
    x[2] = -1e30;
    nrad = 1;
  } else if (std::fabs(aa3) < 1e-30) {
    rt::write(iounit::lunout, "(A)", " Radcub: identity! all coefficients are zero!!");
    nrad = 999999999;
  } else {
    // The constant is printed in single precision; beyond its range it shows as the largest
    // single-precision value of its sign.
    const double c = std::fabs(aa3) > FLT_MAX ? std::copysign(double(FLT_MAX), aa3) : aa3;
    rt::write_l(iounit::lunout, " Radcub: impossible equation!!! ", static_cast<float>(c), "=   0");
    nrad = -1;
  }
}

} // namespace voran
