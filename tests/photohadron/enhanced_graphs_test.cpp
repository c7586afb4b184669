// Enhanced-graph integrals (exponential integral, triple-pomeron, loop and double-pomeron
// graphs) and the diffraction formula of proton-(anti)proton pairs.
#include <cmath>

#include "cross_section_support.hpp"

namespace voran::test {
namespace {

using EnhancedGraphTest = CrossSectionTest;

TEST_F(EnhancedGraphTest, ExponentialIntegralHasItsValuesAndChangesSignAtItsRoot) {
  struct Case {
    double x, ei;
  };
  for (const Case c : {Case{1.0, 1.8951178163559}, Case{-1.0, -0.21938393439552},
                       Case{0.5, 0.45421990486317}, Case{0.0, 0.0}})
    EXPECT_NEAR(wkt_expint(c.x), c.ei, 1e-13) << c.x;
  EXPECT_LT(wkt_expint(0.37250741078137 - 1e-9), 0.0);
  EXPECT_GT(wkt_expint(0.37250741078137 + 1e-9), 0.0);
  // dEi/dx = exp(x)/x.
  const double h = 1e-5;
  EXPECT_NEAR((wkt_expint(2.0 + h) - wkt_expint(2.0 - h)) / (2 * h), std::exp(2.0) / 2.0, 1e-6);
}

// Couplings and slopes of the size the parameter sets give.
constexpr double ga = 6.4, aa = 2.3, gb = 6.4, bb = 2.3, dlt = 0.08, alp = 0.25, g3 = 0.156,
                 b3 = 0.5;

TEST_F(EnhancedGraphTest, BelowFiveGeVSquaredTheGraphsVanishWhateverTheVirtualities) {
  for (double v : {0.0, 3.0, 100.0}) {
    double sig = -1, slope = -1;
    wkt_trireg(4.999, ga, aa, gb, bb, dlt, alp, g3, b3, v, sig, slope);
    EXPECT_EQ(sig, 0.0);
    EXPECT_EQ(slope, bb + b3);
    wkt_looreg(4.999, ga, aa, gb, bb, dlt, alp, g3, b3, v, v, sig, slope);
    EXPECT_EQ(sig, 0.0);
    EXPECT_EQ(slope, 2 * b3);
  }
}

TEST_F(EnhancedGraphTest, ClosedMassRangesGiveNoCrossSectionAndTheThresholdSlope) {
  // Triple-pomeron: s = 2.5 (5 + P^2); loop: s = 2.5 (5 + P1^2 + P2^2)^2.
  double sig = -1, slope = -1;
  wkt_trireg(12.5, ga, aa, gb, bb, dlt, alp, g3, b3, 0.0, sig, slope);
  EXPECT_EQ(sig, 0.0);
  EXPECT_EQ(slope, bb + b3);
  wkt_looreg(62.5, ga, aa, gb, bb, dlt, alp, g3, b3, 0.0, 0.0, sig, slope);
  EXPECT_EQ(sig, 0.0);
  EXPECT_EQ(slope, 2 * b3);
}

TEST_F(EnhancedGraphTest, HighMassGraphsGrowWithEnergyAndKeepTheirSlopeFloors) {
  double last_tr = 0, last_lo = 0;
  for (double rs : {10.0, 50.0, 200.0, 1800.0, 14000.0}) {
    const double s = rs * rs;
    double tr, btr, lo, blo;
    wkt_trireg(s, ga, aa, gb, bb, dlt, alp, g3, b3, 0.0, tr, btr);
    wkt_looreg(s, ga, aa, gb, bb, dlt, alp, g3, b3, 0.0, 0.0, lo, blo);
    EXPECT_GT(tr, last_tr) << rs;
    EXPECT_GE(lo, last_lo) << rs;
    EXPECT_GE(btr, bb);
    EXPECT_GE(blo, 2 * b3);
    last_tr = tr;
    last_lo = lo;
  }
  EXPECT_GT(last_lo, 0.0);
  // A result below 1e-4 mb is exactly 0 while its slope is still computed.
  double tr, btr;
  wkt_trireg(1e4, 1e-4, aa, 1e-4, bb, dlt, alp, g3, b3, 0.0, tr, btr);
  EXPECT_EQ(tr, 0.0);
  EXPECT_NE(btr, bb + b3);
  EXPECT_GE(btr, bb);
}

TEST_F(EnhancedGraphTest, CentralMassRangeEndsAtOneSixteenthOfS) {
  // Defaults: c = 0.75, lowest central mass 2 GeV: the range opens at s = 16 * 4.
  double sig = -1, slope = -1;
  wkt_trxpom(63.9, ga, aa, gb, bb, dlt, alp, g3, b3, sig, slope);
  EXPECT_EQ(sig, 0.0);
  EXPECT_EQ(slope, aa + bb);
  wkt_trxpom(64.5, ga, aa, gb, bb, dlt, alp, g3, b3, sig, slope);
  EXPECT_GT(sig, 0.0);
  EXPECT_DOUBLE_EQ(slope, 0.5 * (aa + bb + b3 + alp * std::log(64.5)));
  double sig2, slope2;
  wkt_trxpom(200.0 * 200.0, ga, aa, gb, bb, dlt, alp, g3, b3, sig2, slope2);
  EXPECT_GT(sig2, sig);
}

using DiffractionFormulaTest = CrossSectionTest;

TEST_F(DiffractionFormulaTest, OtherPairsGiveZerosAndTheMessage) {
  poinou.lpri = 5;
  double sd1 = 1, sd2 = 1, dd = 1;
  auto out = printed([&] { wkt_csdiff(22, 2212, 1e4, 1.5e-4, 0.4, sd1, sd2, dd); });
  EXPECT_EQ(sd1, 0.0);
  EXPECT_EQ(sd2, 0.0);
  EXPECT_EQ(dd, 0.0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], " WKT_CSDIFF: invalid particle combination (Id1/2)      22    2212");
  poinou.lpri = 0;
  out = printed([&] { wkt_csdiff(2212, 211, 1e4, 1.5e-4, 0.4, sd1, sd2, dd); });
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(sd1, 0.0);
}

// The triple-pomeron formula integrated independently: midpoints in ln(xi) and t.
double raw_single(double s, double xi1, double xi2, double t_lo) {
  const double m2 = 4 * 0.938 * 0.938, beta0 = 6.56, g0 = 1.21, delta = 0.104, alp = 0.25;
  const int nx = 600, nt = 1200;
  double sum = 0;
  const double hx = std::log(xi2 / xi1) / nx, ht = -t_lo / nt;
  for (int i = 0; i < nx; ++i) {
    const double xi = xi1 * std::exp((i + 0.5) * hx);
    for (int j = 0; j < nt; ++j) {
      const double t = t_lo + (j + 0.5) * ht;
      const double f = (m2 - 2.8 * t) / (m2 - t) / std::pow(1 - t / 0.71, 2);
      const double a = 1 + delta + alp * t;
      sum += f * f * std::pow(xi, 2 - 2 * a) * beta0 * g0 * std::pow(xi * s, delta);
    }
  }
  return sum * hx * ht * beta0 * beta0 / (16 * M_PI) * 0.389365;
}
double raw_flux(double s) {
  const double m2 = 4 * 0.938 * 0.938, beta0 = 6.56, delta = 0.104, alp = 0.25;
  const int nx = 600, nt = 1200;
  const double hx = std::log(0.1 / (1.5 / s)) / nx, ht = 5.0 / nt;
  double sum = 0;
  for (int i = 0; i < nx; ++i) {
    const double xi = 1.5 / s * std::exp((i + 0.5) * hx);
    for (int j = 0; j < nt; ++j) {
      const double t = -5 + (j + 0.5) * ht;
      const double f = (m2 - 2.8 * t) / (m2 - t) / std::pow(1 - t / 0.71, 2);
      sum += f * f * std::pow(xi, 2 - 2 * (1 + delta + alp * t));
    }
  }
  return sum * hx * ht * beta0 * beta0 / (16 * M_PI);
}

TEST_F(DiffractionFormulaTest, SingleDiffractionIsTheFluxIntegralNormalisedAboveOne) {
  struct Case {
    double s;
  };
  for (const Case c : {Case{14.0}, Case{400.0}, Case{1.0e6}}) {
    double sd1, sd2, dd;
    const double xi_min = 1.5 / c.s, xi_max = 0.4;
    wkt_csdiff(2212, -2212, c.s, xi_min, xi_max, sd1, sd2, dd);
    EXPECT_EQ(sd1, sd2);
    const double flux = c.s > 15 ? raw_flux(c.s) : 0.0;
    const double expect = raw_single(c.s, xi_min, xi_max, -5.0) / std::max(flux, 1.0);
    EXPECT_NEAR(sd1, expect, 2e-3 * expect) << c.s;
  }
  // At high energy the flux integral exceeds one and tames the rise.
  EXPECT_GT(raw_flux(1.0e6), 1.0);
}

TEST_F(DiffractionFormulaTest, EmptyMassRangesGiveZeroOnlyWhereTheyAreEmpty) {
  const double s = 1e4;
  double sd1, sd2, dd;
  wkt_csdiff(2212, 2212, s, 0.5, 0.4, sd1, sd2, dd);
  EXPECT_EQ(sd1, 0.0);
  EXPECT_EQ(sd2, 0.0);
  EXPECT_GT(dd, 0.0);
  wkt_csdiff(2212, 2212, s, 1.5 / s, 2.25 / s, sd1, sd2, dd);
  EXPECT_EQ(dd, 0.0);
  wkt_csdiff(2212, 2212, s, 1.5 / s, 2.3 / s, sd1, sd2, dd);
  EXPECT_GT(dd, 0.0);
  // More phase space, more double diffraction.
  double dd_small, dd_large;
  wkt_csdiff(2212, 2212, s, 1.5 / s, 0.1, sd1, sd2, dd_small);
  wkt_csdiff(2212, 2212, s, 1.5 / s, 0.4, sd1, sd2, dd_large);
  EXPECT_GT(dd_large, dd_small);
}

} // namespace
} // namespace voran::test
