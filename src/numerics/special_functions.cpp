#include "numerics/special_functions.hpp"

#include <cmath>

#include "numerics/chebyshev.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/machine.hpp"
#include "numerics/special_tables.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr double kSqrtPi = 1.772453850905516;
constexpr double kLn2 = 0.6931471805599453;

// Accuracy requested of the series: a tenth of half the machine epsilon, in single precision.
float series_eta() { return 0.1f * static_cast<float>(d1mach(3)); }

// Term counts and range limits shared by erf and erfc.
struct ErfLimits {
  int nterf, nterfc, nterc2;
  double xsml;  // below: erfc = 2
  double xmax;  // above: erfc underflows
  double xbig;  // above: erf = +-1
  double sqeps; // below: first-order series
};
const ErfLimits& erf_limits() {
  static const ErfLimits lim = [] {
    const float eta = series_eta();
    ErfLimits l{};
    l.nterf = inchby(erfcs, 21, eta);
    l.nterfc = inchby(erfccs, 59, eta);
    l.nterc2 = inchby(erc2cs, 49, eta);
    l.xbig = std::sqrt(-std::log(kSqrtPi * d1mach(3)));
    l.xsml = -l.xbig;
    const double txmax = std::sqrt(-std::log(kSqrtPi * d1mach(1)));
    l.xmax = txmax - 0.5 * std::log(txmax) / txmax - 0.01;
    l.sqeps = std::sqrt(2.0 * d1mach(3));
    return l;
  }();
  return lim;
}

} // namespace

double erffun(double x) {
  const ErfLimits& l = erf_limits();
  const double y = std::fabs(x);
  if (y <= l.sqeps) return 2.0 * x / kSqrtPi;
  if (y <= 1.0) return x * (1.0 + chbyev(2.0 * x * x - 1.0, erfcs, l.nterf));
  if (y <= l.xbig) return std::copysign(1.0 - erfcfn(y), x);
  return std::copysign(1.0, x);
}

double erfcfn(double x) {
  const ErfLimits& l = erf_limits();
  if (x <= l.xsml) return 2.0;
  if (x > l.xmax) flabrt("ERFCFN", "X SO BIG ERFC UNDERFLOWS");
  const double y = std::fabs(x);
  if (y < l.sqeps) return 1.0 - 2.0 * x / kSqrtPi;
  if (y <= 1.0) return 1.0 - x * (1.0 + chbyev(2.0 * x * x - 1.0, erfcs, l.nterf));
  // erfc(y) = exp(-y^2)/y * (1/2 + a slowly varying remainder in 1/y^2).
  const double y2 = y * y;
  double e;
  if (y2 <= 4.0)
    e = std::exp(-y2) / y * (0.5 + chbyev((8.0 / y2 - 5.0) / 3.0, erc2cs, l.nterc2));
  else
    e = std::exp(-y2) / y * (0.5 + chbyev(8.0 / y2 - 1.0, erfccs, l.nterfc));
  return x < 0.0 ? 2.0 - e : e;
}

double dawsni(double x) {
  struct Limits {
    int ntdaw, ntdaw2, ntdawa;
    double xsml, xbig, xmax;
  };
  static const Limits l = [] {
    const float eta = series_eta();
    Limits v{};
    v.ntdaw = inchby(dawcs, 21, eta);
    v.ntdaw2 = inchby(daw2cs, 45, eta);
    v.ntdawa = inchby(dawacs, 75, eta);
    // The first-order and asymptotic thresholds are kept in single precision.
    v.xsml = static_cast<float>(std::sqrt(1.5 * d1mach(3)));
    v.xbig = static_cast<float>(std::sqrt(0.5 / d1mach(3)));
    v.xmax = std::exp(std::fmin(-std::log(2.0 * d1mach(1)), std::log(d1mach(2))) - 0.001);
    return v;
  }();
  const double y = std::fabs(x);
  if (y <= l.xsml) return x;
  if (y <= 1.0) return x * (0.75 + chbyev(2.0 * y * y - 1.0, dawcs, l.ntdaw));
  if (y <= 4.0) return x * (0.25 + chbyev(0.125 * y * y - 1.0, daw2cs, l.ntdaw2));
  if (y <= l.xmax) {
    if (y > l.xbig) return 0.5 / x;
    return (0.5 + chbyev(32.0 / (y * y) - 1.0, dawacs, l.ntdawa)) / x;
  }
  rt::write(iounit::lunerr, "(A)", " DAWSNI: ABS(X) SO LARGE DAWSNI UNDERFLOWS");
  return 0.0;
}

double asinh(double x) {
  struct Limits {
    int nterms;
    double sqeps, xmax;
  };
  static const Limits l = [] {
    Limits v{};
    v.nterms = inchby(asnhcs, 39, series_eta());
    v.sqeps = std::sqrt(d1mach(3));
    v.xmax = 1.0 / v.sqeps;
    return v;
  }();
  const double y = std::fabs(x);
  if (y <= l.sqeps) return x;
  if (y <= 1.0) return x * (1.0 + chbyev(2.0 * x * x - 1.0, asnhcs, l.nterms));
  // Above xmax, y^2 + 1 = y^2 to working precision and ln(2y) is exact to rounding.
  const double r = y < l.xmax ? std::log(y + std::sqrt(y * y + 1.0)) : std::log(y) + kLn2;
  return std::copysign(r, x);
}

double acosh(double x) {
  if (x < 1.0) rt::stop("ACOSH", rt::kExitError);
  // sqrt((x - 1)(x + 1)) taken as a product of roots, which cannot overflow for huge x.
  return voran::asinh(std::sqrt(x - 1.0) * std::sqrt(x + 1.0));
}

} // namespace voran
