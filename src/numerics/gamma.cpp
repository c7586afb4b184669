#include "numerics/gamma.hpp"

#include <cmath>

#include "numerics/chebyshev.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/machine.hpp"
#include "numerics/special_tables.hpp"

namespace voran {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2Pi = 2.5066282746310005024;

} // namespace

double gamfun(double x) {
  struct Limits {
    int ngam;
    double xmin, xmax, dxrel, xsml;
  };
  static const Limits l = [] {
    Limits v{};
    v.ngam = inchby(gamcs, 42, 0.1f * static_cast<float>(d1mach(3)));
    gmfnlm(v.xmin, v.xmax);
    v.dxrel = std::sqrt(d1mach(4));
    // Below this magnitude 1/x, and so Gamma(x), is not representable.
    v.xsml = std::exp(std::fmax(std::log(d1mach(1)), -std::log(d1mach(2))) + 0.01);
    return v;
  }();

  const double y = std::fabs(x);
  if (y <= 10.0) {
    // Gamma(1 + y) on 0 <= y < 1 from the series, then recurrence up or down to x.
    int n = static_cast<int>(x);
    if (x < 0.0) --n;
    const double yy = x - n;
    --n;
    double g = 0.9375 + chbyev(2.0 * yy - 1.0, gamcs, l.ngam);
    if (n == 0) return g;
    if (n > 0) {
      for (int i = 1; i <= n; ++i) g *= yy + i;
      return g;
    }
    const int m = -n;
    if (x == 0.0) flabrt("GAMFUN", "X IS 0");
    // x = 2 - m exactly; the integer part is formed first so that a tiny x is not lost.
    if (x < 0.0 && x + (m - 2) == 0.0) flabrt("GAMFUN", "X IS A NEGATIVE INTEGER");
    if (y < l.xsml) flabrt("GAMFUN", "X IS SO CLOSE TO 0.0 THAT THE RESULT OVERFLOWS");
    if (x < -0.5 && std::fabs((x - std::trunc(x - 0.5)) / x) < l.dxrel)
      flabrt("GAMFUN", "ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER");
    for (int i = 1; i <= m; ++i) g /= x + (i - 1);
    return g;
  }

  // Stirling's formula with its correction; reflection for negative x.
  if (x > l.xmax) flabrt("GAMFUN", "X SO BIG GAMMA OVERFLOWS");
  if (x < l.xmin) flabrt("GAMFUN", "X SO SMALL GAMMA UNDERFLOWS");
  // Gamma(y) = sqrt(2 pi) y^(y - 1/2) exp(-y) exp(correction).  The power is taken as the
  // square of y^((y - 1/2)/2) (exact exponent, no overflow) instead of the exponential of
  // (y - 1/2) ln y - y: an exponent near 700 carries a rounding error of some 1e-13, which the
  // exponential would pass on in full as a relative error.
  const double p = std::pow(y, 0.5 * (y - 0.5));
  const double g = p * (p * std::exp(-y)) * (kSqrt2Pi * std::exp(crlggm(y)));
  if (x > 0.0) return g;
  if (std::fabs((x - std::trunc(x - 0.5)) / x) < l.dxrel)
    flabrt("GAMFUN", "ANSWER LT HALF PRECISION, X TOO NEAR NEGATIVE INTEGER");
  // sin(pi y) from the fractional part of y, exact for y < 2^52, with the sign of the integer
  // part's parity: pi y itself would carry an absolute rounding error of order 1e-13.
  const double k = std::floor(y);
  const double frac = y - k;
  const double s = std::fmod(k, 2.0) == 0.0 ? std::sin(kPi * frac) : -std::sin(kPi * frac);
  if (s == 0.0) flabrt("GAMFUN", "X IS A NEGATIVE INTEGER");
  return -kPi / (y * s * g);
}

void gmfnlm(double& xmin, double& xmax) {
  // Newton iterations on ln Gamma(-x) = ln rmin and ln Gamma(x) = ln rmax with Stirling's
  // formula, to 0.005; the 0.01 margins keep the limits on the safe side.
  const double alnsml = std::log(d1mach(1));
  double x = -alnsml;
  bool converged = false;
  for (int i = 0; i < 10 && !converged; ++i) {
    const double xold = x;
    x = xold - xold * ((xold + 0.5) * std::log(xold) - xold - 0.2258 + alnsml) /
                   (xold * std::log(xold) + 0.5);
    converged = std::fabs(x - xold) < 0.005;
  }
  if (!converged) flabrt("GMFNLM", "UNABLE TO FIND XMIN");
  xmin = -x + 0.01;

  const double alnbig = std::log(d1mach(2));
  x = alnbig;
  converged = false;
  for (int i = 0; i < 10 && !converged; ++i) {
    const double xold = x;
    x = xold - xold * ((xold - 0.5) * std::log(xold) - xold + 0.9189 - alnbig) /
                   (xold * std::log(xold) - 0.5);
    converged = std::fabs(x - xold) < 0.005;
  }
  if (!converged) flabrt("GMFNLM", "UNABLE TO FIND XMAX");
  xmax = x - 0.01;
  xmin = std::fmax(xmin, 1.0 - xmax);
}

double crlggm(double x) {
  struct Limits {
    int nalgm;
    double xbig, xmax;
  };
  static const Limits l = [] {
    Limits v{};
    v.nalgm = inchby(algmcs, 15, static_cast<float>(d1mach(3)));
    v.xbig = 1.0 / std::sqrt(d1mach(3));
    v.xmax = std::exp(std::fmin(std::log(d1mach(2) / 12.0), -std::log(12.0 * d1mach(1))));
    return v;
  }();
  if (x < 10.0) flabrt("CRLGGM", "X MUST BE GE 10");
  if (x >= l.xmax) return 0.0;
  if (x >= l.xbig) return 1.0 / (12.0 * x);
  const double t = 10.0 / x;
  return chbyev(2.0 * t * t - 1.0, algmcs, l.nalgm) / x;
}

} // namespace voran
