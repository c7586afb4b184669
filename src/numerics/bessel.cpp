#include "numerics/bessel.hpp"

#include <cmath>
#include <iterator>

#include "numerics/bessel_tables.hpp"
#include "numerics/chebyshev.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/machine.hpp"

namespace voran {
namespace {

// Term counts of the series for full double precision and the switch-over limits, fixed at
// the first call from the machine constants.
struct BesselSetup {
  int nti0, ntai0, ntai02; // I0: |x| <= 3, 3 < |x| <= 8, |x| > 8
  int nti1, ntai1, ntai12; // I1
  int ntk0, ntak0, ntak02; // K0: x <= 2, 2 < x <= 8, x > 8
  int ntk1, ntak1, ntak12; // K1
  double xsmli;            // below it I0 = 1 and I1 = x/2 to rounding
  double xmaxi;            // above it exp(|x|) overflows
  double xmini1;           // at or below it x/2 underflows
  double xsmlk;            // below it x^2 is dropped from the small-argument K series
  double xmaxk;            // above it K0 and K1 underflow
  double xmink1;           // below it K1 ~ 1/x overflows
};

const BesselSetup& setup() {
  static const BesselSetup s = [] {
    const double rmin = d1mach(1), rmax = d1mach(2), eps = d1mach(3);
    const float eta = static_cast<float>(0.1 * eps);
    auto terms = [eta](const auto& table) {
      return inchby(table, static_cast<int>(std::size(table)), eta);
    };
    BesselSetup b{};
    b.nti0 = terms(bi0cs);
    b.ntai0 = terms(ai0cs);
    b.ntai02 = terms(ai02cs);
    b.nti1 = terms(bi1cs);
    b.ntai1 = terms(ai1cs);
    b.ntai12 = terms(ai12cs);
    b.ntk0 = terms(bk0cs);
    b.ntak0 = terms(ak0cs);
    b.ntak02 = terms(ak02cs);
    b.ntk1 = terms(bk1cs);
    b.ntak1 = terms(ak1cs);
    b.ntak12 = terms(ak12cs);
    b.xsmli = std::sqrt(4.5 * eps);
    b.xmaxi = std::log(rmax);
    b.xmini1 = 2.0 * rmin;
    b.xsmlk = std::sqrt(4.0 * eps);
    const double xmaxt = -std::log(rmin);
    b.xmaxk = xmaxt - 0.5 * xmaxt * std::log(xmaxt) / (xmaxt + 0.5);
    b.xmink1 = std::exp(std::fmax(std::log(rmin), -std::log(rmax)) + 0.01);
    return b;
  }();
  return s;
}

// exp(-|x|) I0(x) and exp(-|x|) |I1(x)| for |x| > 3, from the series in 1/|x|.
double scaled_i0_large(double y, const BesselSetup& s) {
  if (y <= 8.0) return (0.375 + chbyev((48.0 / y - 11.0) / 5.0, ai0cs, s.ntai0)) / std::sqrt(y);
  return (0.375 + chbyev(16.0 / y - 1.0, ai02cs, s.ntai02)) / std::sqrt(y);
}
double scaled_i1_large(double y, const BesselSetup& s) {
  if (y <= 8.0) return (0.375 + chbyev((48.0 / y - 11.0) / 5.0, ai1cs, s.ntai1)) / std::sqrt(y);
  return (0.375 + chbyev(16.0 / y - 1.0, ai12cs, s.ntai12)) / std::sqrt(y);
}

// I1(x) for xmin(I1) < |x| <= 3.
double i1_small(double x, const BesselSetup& s) {
  const double y = std::fabs(x);
  if (y <= s.xsmli) return 0.5 * x;
  return x * (0.875 + chbyev(y * y / 4.5 - 1.0, bi1cs, s.nti1));
}

// K0(x) + ln(x/2) I0(x) and x K1(x) - x ln(x/2) I1(x), the regular parts of K0 and K1 for
// 0 < x <= 2; x^2 is dropped where it is below rounding.
double k0_regular(double x, const BesselSetup& s) {
  const double y = x > s.xsmlk ? x * x : 0.0;
  return -0.25 + chbyev(0.5 * y - 1.0, bk0cs, s.ntk0);
}
double k1_regular(double x, const BesselSetup& s) {
  const double y = x > s.xsmlk ? x * x : 0.0;
  return 0.75 + chbyev(0.5 * y - 1.0, bk1cs, s.ntk1);
}

// exp(x) K0(x) and exp(x) K1(x) for x > 2, from the series in 1/x.
double scaled_k0_large(double x, const BesselSetup& s) {
  if (x <= 8.0) return (1.25 + chbyev((16.0 / x - 5.0) / 3.0, ak0cs, s.ntak0)) / std::sqrt(x);
  return (1.25 + chbyev(16.0 / x - 1.0, ak02cs, s.ntak02)) / std::sqrt(x);
}
double scaled_k1_large(double x, const BesselSetup& s) {
  if (x <= 8.0) return (1.25 + chbyev((16.0 / x - 5.0) / 3.0, ak1cs, s.ntak1)) / std::sqrt(x);
  return (1.25 + chbyev(16.0 / x - 1.0, ak12cs, s.ntak12)) / std::sqrt(x);
}

} // namespace

double ebsi0d(double x) {
  const BesselSetup& s = setup();
  const double y = std::fabs(x);
  if (y <= s.xsmli) return 1.0 - y;
  if (y <= 3.0) return std::exp(-y) * (2.75 + chbyev(y * y / 4.5 - 1.0, bi0cs, s.nti0));
  return scaled_i0_large(y, s);
}

double besi0d(double x) {
  const BesselSetup& s = setup();
  const double y = std::fabs(x);
  if (y <= s.xsmli) return 1.0;
  if (y <= 3.0) return 2.75 + chbyev(y * y / 4.5 - 1.0, bi0cs, s.nti0);
  if (y > s.xmaxi) flabrt("BESI0D", "ABS(X) SO BIG I0 OVERFLOWS");
  return std::exp(y) * scaled_i0_large(y, s);
}

double ebsi1d(double x) {
  const BesselSetup& s = setup();
  const double y = std::fabs(x);
  if (y == 0.0) return 0.0;
  if (y <= s.xmini1) flabrt("EBSI1D", "ABS(X) SO SMALL I1 UNDERFLOWS");
  if (y <= 3.0) return std::exp(-y) * i1_small(x, s);
  return std::copysign(scaled_i1_large(y, s), x);
}

double besi1d(double x) {
  const BesselSetup& s = setup();
  const double y = std::fabs(x);
  if (y <= s.xmini1) return 0.0; // I1 ~ x/2 underflows
  if (y <= 3.0) return i1_small(x, s);
  if (y > s.xmaxi) flabrt("BESI1D", "ABS(X) SO BIG I1 OVERFLOWS");
  return std::exp(y) * std::copysign(scaled_i1_large(y, s), x);
}

double besk0d(double x) {
  const BesselSetup& s = setup();
  if (x <= 0.0) flabrt("BESK0D", "X IS ZERO OR NEGATIVE");
  if (x <= 2.0) return -std::log(0.5 * x) * besi0d(x) + k0_regular(x, s);
  if (x > s.xmaxk) return 0.0; // K0 underflows
  return std::exp(-x) * scaled_k0_large(x, s);
}

double ebsk0d(double x) {
  const BesselSetup& s = setup();
  if (x <= 0.0) flabrt("EBSK0D", "X IS ZERO OR NEGATIVE");
  if (x <= 2.0) return std::exp(x) * (-std::log(0.5 * x) * besi0d(x) + k0_regular(x, s));
  return scaled_k0_large(x, s);
}

double besk1d(double x) {
  const BesselSetup& s = setup();
  if (x <= 0.0) flabrt("BESK1D", "X IS ZERO OR NEGATIVE");
  if (x > 2.0) {
    if (x > s.xmaxk) return 0.0; // K1 underflows
    return std::exp(-x) * scaled_k1_large(x, s);
  }
  if (x < s.xmink1) flabrt("BESK1D", "X SO SMALL K1 OVERFLOWS");
  return std::log(0.5 * x) * besi1d(x) + k1_regular(x, s) / x;
}

double ebsk1d(double x) {
  const BesselSetup& s = setup();
  if (x <= 0.0) flabrt("EBSK1D", "X IS ZERO OR NEGATIVE");
  if (x > 2.0) return scaled_k1_large(x, s);
  if (x < s.xmink1) flabrt("EBSK1D", "X SO SMALL K1 OVERFLOWS");
  return std::exp(x) * (std::log(0.5 * x) * besi1d(x) + k1_regular(x, s) / x);
}

} // namespace voran
