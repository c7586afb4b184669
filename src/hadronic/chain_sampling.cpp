// Closed-form sampling helpers of the chain fragmentation: the azimuth of a new transverse
// momentum against the previous one, and the integral of x exp(-b x).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hadronic/chain_math.hpp"
#include "hadronic/chain_steps.hpp"

namespace voran {

namespace {

constexpr double kPi = std::numbers::pi;

// Quotient num/den with the outcome of an IEEE division by zero told apart without performing
// it: +1 for +infinity, -1 for -infinity, 0 for not a number.
struct Quotient {
  double value;
  int special; // 2: finite value; 1, -1, 0 as above
};
Quotient divide(double num, double den) {
  if (den != 0.0) return {num / den, 2};
  return {0.0, num > 0.0 ? 1 : num < 0.0 ? -1 : 0};
}

} // namespace

double crptal(double ptsmpl, double ptprev, double pptmax, double r3ptfl, double r3help,
              double rndphi, bool lcrrpt, int laflag) {
  const double f = 1.0 - r3ptfl, s = rndphi;
  const double sgn = s < 0.0 ? -1.0 : 1.0;
  if (lcrrpt && laflag <= 0) {
    if (!(ptprev > 5e-16)) return kPi * s;
    // Cosine of the angle at which |previous + f new| reaches pptmax.
    const Quotient q = divide((pptmax * pptmax - ptprev * ptprev - f * f * ptsmpl * ptsmpl) * 0.5,
                              f * ptprev * ptsmpl);
    double c, span;
    if (q.special == 0 || q.special == -1 || (q.special == 2 && q.value < -1.0)) {
      c = -1.0;
      span = 0.0;
    } else if (q.special == 1 || q.value > 1.0) {
      c = 1.0;
      span = kPi;
    } else {
      c = q.value;
      span = kPi - std::acos(c);
    }
    return s * span + sgn * std::acos(c);
  }
  if (lcrrpt) {
    if (!(ptprev > 5e-16)) return kPi * s;
    const Quotient q = divide(f * r3help, ptsmpl);
    if (q.special == 0 || q.special == -1 || (q.special == 2 && q.value < -1.0)) return sgn * kPi;
    if (q.special == 1 || q.value > 1.0) return 0.0;
    const double m = q.value, d = 1.0 - std::abs(m);
    const double amin = m + d < 1.0 ? std::acos(m + d) : 0.0;
    const double amax = m - d > -1.0 ? std::acos(m - d) : kPi;
    return (amax - amin) * s + sgn * amin;
  }
  // Uncorrelated: roughly against the previous momentum.
  const double prev = std::isnan(ptprev) ? 5e-16 : std::max(ptprev, 5e-16);
  const double q = ptsmpl / prev;
  if (q >= 1.0) return kPi * s;
  double a = kPi + s * std::asin(q);
  if (a >= kPi) a -= 2.0 * kPi;
  return a;
}

double flbeta(double x1, double x2, double bet) {
  if (x1 <= x2) return 0.0;
  const double b = bet;
  // A zero slope is the limit of the integral of x.
  if (b == 0.0) return 0.5 * (x1 * x1 - x2 * x2);
  auto prim = [b](double x) { return (b * x + 1.0) / (b * b) * chain_exp(-b * x); };
  // The lower limit is a quark mass (plus a diquark extra mass) with a fixed slope: the few
  // values it takes in a run are kept, so that only the upper limit costs an exponential.
  struct Lower {
    double x = 0.0, b = 0.0, v = 0.0;
    bool set = false;
  };
  static Lower lower[4];
  static int next = 0;
  double r = 0.0;
  bool found = false;
  for (const Lower& l : lower)
    if (l.set && l.x == x2 && l.b == b) {
      r = l.v;
      found = true;
      break;
    }
  if (!found) {
    r = prim(x2);
    lower[next] = {x2, b, r, true};
    next = (next + 1) % 4;
  }
  if (b * x1 < 69.07755278982137) r -= prim(x1);
  return r;
}

} // namespace voran
