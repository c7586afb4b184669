// Polylogarithms, complete elliptic integrals and the logarithmic power integral.
#include "numerics/polylog.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/ipow.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Sum of y^k / k^2 for k = 1..27, by Horner's scheme from the highest term.
inline double dilog_series(double y) {
  double s = 0.0;
  for (int k = 27; k >= 1; --k) s = (s + 1.0 / (double(k) * double(k))) * y;
  return s;
}

} // namespace

double pllg2h(double xr) {
  constexpr double pi2o6 = 1.6449340668482264;
  if (xr >= 0.0 && xr <= 0.5) return dilog_series(xr);
  if (xr > 0.5 && xr <= 1.0) {
    // Reflection Li2(x) = pi^2/6 - ln(x) ln(1-x) - Li2(1-x); next to x = 1 the product of the
    // logarithms is replaced by its limit -x' ln(x') (and by 0 where x' underflows).
    const double xp = 1.0 - xr;
    double s;
    if (xr < 0.999999999999999) {
      s = pi2o6 - std::log(xr) * std::log1p(-xr);
    } else if (xp > 1e-30) {
      s = pi2o6 + xp * std::log1p(-xr);
    } else {
      s = pi2o6;
    }
    return s - dilog_series(xp);
  }
  return 0.0;
}

double pllog2(double xr) {
  constexpr double pi2o6 = 1.6449340668482264;
  constexpr double pi2o3 = 3.289868133696453;
  if (xr >= 0.0 && xr <= 1.0) return pllg2h(xr);
  if (xr >= -1.0 && xr < 0.0) {
    // Landen's identity Li2(x) = -Li2(x/(x-1)) - ln(1-x)^2/2 maps [-1, 0) onto (0, 0.5], where
    // the power series holds its relative accuracy down to the smallest |x|.  The inversion
    // below would form a value of order x as a difference of terms of order pi^2/6 and lose
    // every digit as x tends to 0.
    const double l = std::log1p(-xr);
    return -pllg2h(-xr / (1.0 - xr)) - 0.5 * l * l;
  }
  if (xr < 0.0) {
    // Li2(x) = ln(1-x)^2/2 + Li2(1/(1-x)) - ln(-x) ln(1-x) - pi^2/6 maps x < -1 into (0, 0.5).
    const double l = std::log1p(-xr);
    return 0.5 * l * l + pllg2h(1.0 / (1.0 - xr)) - std::log(-xr) * l - pi2o6;
  }
  // x > 1: real part from the inversion formula.
  const double lx = std::log(xr);
  return pi2o3 - pllg2h(1.0 / xr) - 0.5 * lx * lx;
}

double pllog3(double xr) {
  constexpr double zeta3 = 1.202056903159594;
  constexpr double pi2o6 = 1.6449340668482262;
  if (xr > -1.0 && xr <= 0.5) {
    // Series in c = ln(1-x) (Bernoulli-number expansion); 1 - x >= 0.5 here.  Li3(x) tends
    // to x as x tends to 0, so c is formed without the rounding of 1 - x.
    const double c = std::log1p(-xr);
    constexpr double a[12] = {-1.0,
                              -0.375,
                              -0.0787037037037037,
                              -0.008680555555555556,
                              -0.00012962962962962963,
                              0.00008101851851851852,
                              3.4193571608537595e-6,
                              -1.328656462585034e-6,
                              -8.660871756109851e-8,
                              2.52608759553204e-8,
                              2.144694468364065e-9,
                              -5.140110622012979e-10};
    double s = 0.0;
    for (int k = 11; k >= 0; --k) s = (s + a[k]) * c;
    return s;
  }
  if (xr > 0.5 && xr <= 1.0) {
    // Expansion about x = 1 in r = ln x.  The term -c r^2/2 with c = ln(1-x) is formed only
    // below x = 1, where ln(1-x) exists; at x = 1 it vanishes with r.
    const double r = std::log(xr);
    const double r2 = r * r;
    const double even =
        r2 * (0.75 + r2 * (0.017361111111111112 +
                           r2 * (-0.00016203703703703703 +
                                 r2 * (2.657312925170068e-6 +
                                       r2 * (-5.05217519106408e-8 + r2 * 1.0280221244025959e-9)))));
    double s = zeta3 + pi2o6 * r + even + r2 * r / 6.0;
    if (xr < 1.0) s -= 0.5 * std::log1p(-xr) * r2;
    return s;
  }
  rt::write(iounit::lunerr, "(A,1PE23.15)", " PLLOG3: Invalid argument passed -1<=X<=1 ", xr);
  return 0.0;
}

void celkef(double wk, double& ck, double& ce) {
  if (wk == 1.0) {
    ck = 1e30;
    ce = 1.0;
    return;
  }
  // Complementary parameter m = 1 - k^2; it must be positive for its logarithm.
  const double m = (1.0 - wk) * (1.0 + wk);
  if (!(m > 0.0 && m <= 1.0)) flabrt("CELKEF", "MODULUS OUT OF RANGE");
  const double l = std::log(m);
  ck = (1.38629436112 +
        m * (0.09666344259 + m * (0.03590092383 + m * (0.03742563713 + m * 0.01451196212)))) -
       (0.5 + m * (0.12498593597 + m * (0.06880248576 + m * (0.03328355346 + m * 0.00441787012)))) *
           l;
  ce = (1.0 + m * (0.44325141463 + m * (0.0626060122 + m * (0.04757383546 + m * 0.01736506451)))) -
       m * (0.2499836831 + m * (0.09200180037 + m * (0.04069697526 + m * 0.00526449639))) * l;
}

double dlgomn(double omega, double omemax, double omega0, int n) {
  if (n < 0) flabrt("DLGOMN", "N OUT OF RANGE");
  double v;
  if (n == 0) {
    v = 0.5 * std::log(omega / omega0) * std::log(omemax * omemax / (omega * omega0));
  } else {
    // Primitive G(w) = w^n/n^2 (n ln(wmax/w) + 1) = p/n^2 (ln(pmax/p) + 1) with p = w^n.  Where
    // p is close to pmax the logarithm is expanded in x = (pmax - p)/p, and when both limits
    // are that close the common term pmax/n^2 is left out of both to keep the difference.
    // A limit at w = 0 contributes the limit 0 of the primitive.  The expansion is used for
    // |x| < 2e-5 only, so that a limit above omemax (x < 0) still gets the exact primitive.
    const double p = ipow(omega, n);
    const double pmax = ipow(omemax, n);
    const double p0 = ipow(omega0, n);
    const double f = double(n) * double(n);
    const double x = p != 0.0 ? (pmax - p) / p : 1.0;
    const double x0 = p0 != 0.0 ? (pmax - p0) / p0 : 1.0;
    double g, g0;
    if (std::fabs(x) >= 2e-5) {
      g = p != 0.0 ? p / f * (std::log1p(x) + 1.0) : 0.0;
      g0 = p0 != 0.0 ? p0 / f * (std::log1p(x0) + 1.0) : 0.0;
    } else if (std::fabs(x0) >= 2e-5) {
      g = (pmax - 0.5 * p * x * x * (1.0 - (2.0 / 3.0) * x)) / f;
      g0 = p0 != 0.0 ? p0 / f * (std::log1p(x0) + 1.0) : 0.0;
    } else {
      g = -0.5 * p * x * x * (1.0 - (2.0 / 3.0) * x) / f;
      g0 = -0.5 * p0 * x0 * x0 * (1.0 - (2.0 / 3.0) * x0) / f;
    }
    v = g - g0;
  }
  // Rounding guard: a tiny negative value over a forward interval that is itself tiny, or
  // that ends at the upper limit, is rounding noise of a vanishing integral.
  if (v < 0.0 && omega0 < omega && std::fabs(v) < 1e-12 &&
      (omega - omega0 < 1e-9 * omega0 || omemax - omega < 1e-9 * omemax)) {
    return 0.0;
  }
  return v;
}

} // namespace voran
