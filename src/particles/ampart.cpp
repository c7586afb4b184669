#include "particles/ampart.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/decayc.hpp"
#include "records/dimpar.hpp"
#include "records/part.hpp"
#include "runtime/array.hpp"

namespace voran {

namespace {

constexpr double kNoWidth = 5e-16;       // widths at or below count as zero
constexpr double kMinWeight = 0.05;      // lighter channels do not set the decay threshold
constexpr double kThresholdShare = 0.95; // keeps every sampled mass above the threshold
constexpr double kNeutronMass = 0.93956563;
constexpr int kPasses = 5; // thresholds propagate through chains of resonances

struct AmpartState {
  bool lfirst = true;
  rt::FArray<double, rt::Dim{1, 6}> atnmn; // lower window angle per option
  rt::FArray<double, rt::Dim{1, 6}> atnmx; // upper window angle per option
  double atnthr = 0.0;                     // arctan(3), the widest window
  double brncpi = 0.0;                     // N(1440) two-body (N pi) branching
  double brn142 = 0.0;                     // average two-body probability over the window
  double brn143 = 0.0;                     // average of the other channels
};
AmpartState st;

// Lowest mass at which a daughter can be produced.
double daughter_mass(int d) {
  if (d < 1) return 0.0;
  const double m = part.am(d);
  const double g = part.ga(d);
  if (m < 3.0 * g) return part.zmnabs(d);
  return std::max(part.zmnabs(d), std::sqrt(m * (m - 3.0 * g)));
}

// Minimum decay masses of every entry, propagated through chains of resonances.
void minimum_decay_masses() {
  constexpr double kCumulative = 0.999999999999999;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int j = -6; j <= dimpar::idmaxp; ++j) {
      if (part.ga(j) <= kNoWidth) {
        part.zmnabs(j) = part.am(j);
        continue;
      }
      const int c1 = part.k1(j);
      const int c2 = part.k2(j);
      if (c1 <= 0) continue;
      const bool cumulative = decayc.wt(c2) >= kCumulative;
      double amin = part.am(j);
      for (int c = c1; c <= c2; ++c) {
        const double w = (c == c1 || !cumulative) ? decayc.wt(c) : decayc.wt(c) - decayc.wt(c - 1);
        if (w < kMinWeight) continue;
        double sum = 0.0;
        for (int k = 1; k <= 3; ++k) {
          const int word = decayc.nzk(c, k);
          sum += daughter_mass(word % 1000) + daughter_mass(word / 1000);
        }
        amin = std::min(amin, sum);
      }
      part.zmnabs(j) = amin;
    }
  }
}

// Breit-Wigner window of every resonance: 95 % of the distance to its decay threshold.
void windows() {
  for (int j = -6; j <= dimpar::idmaxp; ++j) {
    const double m = part.am(j);
    const double g = part.ga(j);
    if (g <= kNoWidth || m <= 0.0) {
      part.zmnabs(j) = 0.0;
      part.atnmna(j) = 0.0;
      continue;
    }
    const double zmin = part.zmnabs(j);
    part.zmnabs(j) = kThresholdShare * std::fabs((zmin * zmin - m * m) / (m * g));
    part.atnmna(j) = std::atan(part.zmnabs(j));
  }
}

// Trapezoidal averages over the 21 points of the N(1440) window: of rnrn14 and 1 - rnrn14.
void n1440_averages(double& avg, double& avgc) {
  const double span = part.atxn14 - part.atmn14;
  const double step = span / 20.0;
  double s = 0.0;
  double sc = 0.0;
  for (int iz = -10; iz <= 10; ++iz) {
    const double w = (iz == -10 || iz == 10) ? 0.5 * step : step;
    s += w * part.rnrn14(iz);
    sc += w * (1.0 - part.rnrn14(iz));
  }
  if (span > 0.0) {
    avg = s / span;
    avgc = sc / span;
  } else { // a window of zero width: the average is the value at its single point
    avg = part.rnrn14(0);
    avgc = 1.0 - part.rnrn14(0);
  }
}

// Mass-dependent two-body (N pi) probability of the N(1440), used by its decay.
void n1440_table() {
  const int kp = kpn14p;
  part.atmn14 = -std::min(part.atnmna(kp), st.atnthr);
  part.atxn14 = std::min(1.5 * std::min(part.atnmna(kp), st.atnthr), st.atnthr);
  const double an143b = 2.0 * part.am(23) + kNeutronMass; // N pi0 pi0 threshold
  const int c1 = part.k1(kp);
  st.brncpi = decayc.wt(part.k2(kp)) >= 0.999999999999998 ? decayc.wt(c1 + 1)
                                                          : decayc.wt(c1) + decayc.wt(c1 + 1);
  const double m0 = part.am(kp);
  const double g0 = part.ga(kp);
  for (int iz = -10; iz <= 10; ++iz) {
    const double phi = part.atmn14 + (part.atxn14 - part.atmn14) * (iz + 10) / 20.0;
    const double m = std::sqrt(m0 * m0 + m0 * g0 * std::tan(phi));
    const double e = m - an143b;
    const double s = e > 0.0 ? 1.0 - std::exp(-2.0 * e / g0) : 0.0;
    part.rnrn14(iz) = (1.0 - st.brncpi) * s;
  }
  // Here rnrn14 holds the unnormalised share of the other channels.
  n1440_averages(st.brn143, st.brn142);
  if (st.brn142 > 1.000000000000001) flabrt("AMPART", "BRN142>1");
  if (st.brncpi > st.brn142) flabrt("AMPART", "BRN142<BRNCPI");
  // Scale so that the other channels average 1 - brncpi over the window; with no room
  // for them anywhere in the window every point is pure two-body.
  const double other = 1.0 - st.brn142;
  const double r = other > 0.0 ? (1.0 - st.brncpi) / other : 0.0;
  for (int iz = -10; iz <= 10; ++iz) part.rnrn14(iz) = 1.0 - r * part.rnrn14(iz);
  n1440_averages(st.brn142, st.brn143);
}

void setup() {
  st.lfirst = false;
  for (int n = 1; n <= 6; ++n) {
    st.atnmn(n) = std::atan(0.5 * n);
    st.atnmx(n) = st.atnmn(n);
  }
  st.atnthr = std::atan(3.0);
  part.zmnabs.fill(0.0);
  minimum_decay_masses();
  windows();
  n1440_table();
}

} // namespace

void ampart_reset() { st = AmpartState{}; }

double bwmass(int kp, int iopt, double r) {
  const double m = part.am(kp);
  const double g = part.ga(kp);
  if (g < kNoWidth) return m;
  const double a = std::min(st.atnmn(iopt), part.atnmna(kp));
  const double b = std::min(st.atnmx(iopt), 1.5 * a);
  const double z = std::tan((a + b) * r - a);
  return std::sqrt(m * m + m * g * z);
}

double ampart(int kp, int iopt) {
  if (st.lfirst) [[unlikely]]
    setup();
  if (part.ga(kp) < kNoWidth) return part.am(kp);
  return bwmass(kp, iopt, flrndm());
}

} // namespace voran
