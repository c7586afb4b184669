// Mott factor of the knock-on electron spectrum. In the rest frame of the ion the knocked-out
// electron scatters on a bare charge Z at the ion's velocity, so the factor is the ratio of the
// Mott to the Rutherford cross section of that scattering: a polynomial in
// s = sqrt(1 - cos theta) = sqrt(2 T/Tmax) whose coefficients are fitted per charge as
// polynomials in the velocity (tables of the nuclear data file); below the lowest velocity of the
// fit the spin term is kept exact at the true velocity and the rest is scaled down. The integrals
// over T are in closed form.
#include "dedx/mott.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/flabrt.hpp"
#include "records/dpdxcm.hpp"
#include "records/mttbjk.hpp"

namespace voran {

namespace {

constexpr double kBetaRef = 0.7181287; // centre of the velocity polynomials
constexpr double kBetaMax = 0.997;     // highest velocity of the parametrisation
constexpr double kGridStep = 0.024925; // velocity grid of the renormalisation
constexpr double kSqrt2 = 1.4142135623730951;

// The key of the last set-up and the coefficients it gave. The delta-ray cross section at the
// end of a step and the delta ray that follows set up the same velocity and charge one after the
// other: while acfbjk still holds what that set-up gave, the same key needs no new one. The
// run's set-up of the tables (mttini) drops it.
struct LastSetup {
  double beta = std::numeric_limits<double>::quiet_NaN();
  int z = 0;
  bool lrnorm = false;
  double a[5] = {};
};
LastSetup last_setup;

bool same_bits(double x, double y) {
  return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// Coefficients a0..a4 at velocity betain for charge izz, into acfbjk.
void setup_coefficients(double betain, int izz, bool lrnorm) {
  Mttbjk& t = mttbjk;
  LastSetup& l = last_setup;
  if (betain == l.beta && izz == l.z && lrnorm == l.lrnorm && same_bits(t.acfbjk(0), l.a[0]) &&
      same_bits(t.acfbjk(1), l.a[1]) && same_bits(t.acfbjk(2), l.a[2]) &&
      same_bits(t.acfbjk(3), l.a[3]) && same_bits(t.acfbjk(4), l.a[4]))
    return;
  const int z = std::clamp(izz, 1, 100);
  double beta = betain < kBetaMax ? betain : kBetaMax; // also for a velocity that is not a number
  beta = std::max(beta, t.bmnbjk(z));
  const double e = beta - kBetaRef;
  double a[5];
  for (int j = 0; j <= 4; ++j) {
    double s = 0, ek = 1;
    for (int k = 1; k <= 6; ++k) {
      s += t.bjkmtt(j, k, z) * ek;
      ek *= e;
    }
    a[j] = s;
  }
  if (lrnorm) {
    a[0] = 1;
    const double x = beta / kGridStep;
    const int i = std::clamp(static_cast<int>(x), 1, 39);
    const double w = x - i;
    for (int j = 1; j <= 4; ++j) a[j] += (1 - w) * t.rnrmtt(j, i, z) + w * t.rnrmtt(j, i + 1, z);
  }
  if (betain < beta) {
    const double rho = betain / beta;
    a[1] *= rho;
    a[3] *= rho;
    a[4] *= rho;
    a[2] = (0.5 * beta * beta + a[2]) * rho - 0.5 * betain * betain;
  }
  for (int j = 0; j <= 4; ++j) t.acfbjk(j) = l.a[j] = a[j];
  l.beta = betain;
  l.z = izz;
  l.lrnorm = lrnorm;
}

// s0, s1 of an integral over [t0, t1] out of tmax.
void setup_interval(double t0, double t1, double tmax) {
  mttbjk.sqrtt0 = t0 > 5e-16 ? std::sqrt(2 * t0 / tmax) : 0.0;
  mttbjk.sqrtt1 = t1 < 0.999999999999999 * tmax ? std::sqrt(2 * t1 / tmax) : kSqrt2;
}

} // namespace

double emottc(double betain, double sinth2, int izz, bool lrnorm, bool lmttsu) {
  if (lmttsu) setup_coefficients(betain, izz, lrnorm);
  const auto& a = mttbjk.acfbjk;
  if (sinth2 <= 1e-30) return a(0);
  const double s = kSqrt2 * sinth2;
  return a(0) + s * (a(1) + s * (a(2) + s * (a(3) + s * a(4))));
}

double sgdmtc(double t0, double t1, double tmax, double betain, int izz, bool lrnorm, bool lmttsu) {
  if (t1 > 1.000000000000001 * tmax) flabrt("SGDMTC", "T1>TMAX");
  if (lmttsu) {
    setup_coefficients(betain, izz, lrnorm);
    setup_interval(t0, t1, tmax);
    // ln(t1/t0); an open lower end contributes nothing through the terms that carry t0.
    mttbjk.alt1t0 = (t0 > 0 && t1 > 0) ? std::log(t1 / t0) : 1e30;
  }
  const auto& a = mttbjk.acfbjk;
  const double s0 = mttbjk.sqrtt0, s1 = mttbjk.sqrtt1;
  const double tau = t0 / tmax;
  double r = t1 > 0 ? (t1 - t0) * (a(0) / t1 + 4 * a(4) * tau / tmax) : 0.0;
  if (tau > 0) {
    r += 2 * a(2) * tau * mttbjk.alt1t0;
    // The a1 term tends to 0 with t0; it needs s0 > 0.
    r += s0 > 0 ? 4 * tau * (s1 - s0) * (a(1) / (s0 * s1) + a(3)) : 4 * tau * (s1 - s0) * a(3);
  }
  return r;
}

double tsdmtc(double t0, double t1, double tmax, double betain, int izz, bool lrnorm, bool lmttsu) {
  if (t1 > 1.000000000000001 * tmax) flabrt("TSDMTC", "T1>TMAX");
  if (lmttsu) {
    setup_coefficients(betain, izz, lrnorm);
    setup_interval(t0, t1, tmax);
    mttbjk.alt1t0 = (t0 > 1e-30 && t1 > 0) ? std::log(t1 / t0) : 1e30;
  }
  const auto& a = mttbjk.acfbjk;
  const double s0 = mttbjk.sqrtt0, s1 = mttbjk.sqrtt1;
  const double s02 = s0 * s0, s12 = s1 * s1;
  const double c0 = lrnorm ? 0.0 : (a(0) - 1) * mttbjk.alt1t0;
  return c0 + 2 * a(1) * (s1 - s0) + a(2) * (s12 - s02) +
         (2.0 / 3.0) * a(3) * (s12 * s1 - s02 * s0) + 0.5 * a(4) * (s12 * s12 - s02 * s02);
}

void mttini() {
  // The tables come from the nuclear data file (fit of the Mott-to-Rutherford ratio, charges
  // above the fit holding its last charge). They are only used for ions with the Mott
  // correction on; then an empty or damaged table would silently give a wrong spectrum, so it
  // stops the run: the forward factor a0 near 1, a largest factor of at least R(0) = 1 and a
  // velocity floor inside the parametrisation, for every charge.
  last_setup = LastSetup{};
  if (!dpdxcm.lhmott) return;
  const Mttbjk& t = mttbjk;
  for (int z = 1; z <= 100; ++z) {
    bool ok = std::isfinite(t.bmnbjk(z)) && t.bmnbjk(z) >= 0 && t.bmnbjk(z) <= kBetaMax &&
              std::abs(t.bjkmtt(0, 1, z) - 1) <= 0.01;
    for (int i = 1; i <= 40 && ok; ++i) ok = std::isfinite(t.cmttmx(i, z)) && t.cmttmx(i, z) >= 1;
    if (!ok) flabrt("MTTINI", "MOTT TABLES MISSING OR INVALID IN THE NUCLEAR DATA FILE");
  }
}

} // namespace voran
