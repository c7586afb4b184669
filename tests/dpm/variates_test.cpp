// Gamma, beta and Poisson variates of the generator against the densities they sample.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dpm/kinematics.hpp"
#include "dpm_support.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

TEST(DpmVariates, BetaVariateFollowsItsDensity) {
  test::reset_dpm_setup(777);
  // Beta(0.5, 2): distribution function 1.5 sqrt(x) - 0.5 x^1.5; 20 bins of equal content.
  constexpr int kBins = 20, kDraws = 40000;
  std::vector<double> counts(kBins, 0.0), weights(kBins, 1.0);
  auto cdf = [](double x) { return 1.5 * std::sqrt(x) - 0.5 * x * std::sqrt(x); };
  std::vector<double> edges{0.0};
  for (int b = 1; b < kBins; ++b) { // invert the distribution function by bisection
    double lo = 0, hi = 1;
    for (int it = 0; it < 60; ++it) {
      const double mid = 0.5 * (lo + hi);
      if (cdf(mid) < double(b) / kBins)
        lo = mid;
      else
        hi = mid;
    }
    edges.push_back(lo);
  }
  edges.push_back(1.0);
  for (int n = 0; n < kDraws; ++n) {
    const double x = dt_dbetar(0.5, 2.0);
    // A gamma number whose rejection gave up is -ln(1 + 1e-9): x may fall that far below 0.
    ASSERT_TRUE(x >= -1e-8 && x <= 1.0) << x;
    int b = 0;
    while (b < kBins - 1 && x >= edges[b + 1]) ++b;
    counts[b] += 1;
  }
  EXPECT_LT(test::chi2(counts, weights), 43.8); // 19 degrees of freedom, 0.1 %
}

TEST(DpmVariates, GammaVariateMeanAndVarianceForMixedShapes) {
  test::reset_dpm_setup(99);
  // Shape 2.5 (integer and fractional parts), 0.4 (rejection alone) and 3 (integer alone).
  const struct { double alam, eta; } cases[] = {{2.0, 2.5}, {1.0, 0.4}, {0.5, 3.0}};
  for (const auto& c : cases) {
    constexpr int kDraws = 40000;
    double s = 0, s2 = 0;
    for (int n = 0; n < kDraws; ++n) {
      const double y = dt_dgamrn(c.alam, c.eta);
      s += y;
      s2 += y * y;
    }
    const double mean = s / kDraws, var = s2 / kDraws - mean * mean;
    const double want_mean = c.eta / c.alam, want_var = c.eta / (c.alam * c.alam);
    EXPECT_NEAR(mean, want_mean, 4.0 * std::sqrt(want_var / kDraws)) << c.eta;
    EXPECT_NEAR(var / want_var, 1.0, 0.05) << c.eta;
  }
  // Shape 0: the integer part alone with no factor, -ln(1 + 1e-9) / alam.
  EXPECT_DOUBLE_EQ(dt_dgamrn(2.0, 0.0), -std::log(1.0 + 1.0e-9) / 2.0);
}

TEST(DpmVariates, PoissonCountsFollowTheirLaw) {
  test::reset_dpm_setup(31);
  constexpr int kDraws = 30000, kTop = 10; // bins 0..9 and 10 or more
  std::vector<double> counts(kTop + 1, 0.0), weights(kTop + 1, 0.0);
  double pk = std::exp(-3.0), below = 0;
  for (int k = 0; k < kTop; ++k) {
    weights[k] = pk;
    below += pk;
    pk *= 3.0 / (k + 1);
  }
  weights[kTop] = 1.0 - below;
  for (int n = 0; n < kDraws; ++n) ++counts[std::min(idt_npoiss(3.0), kTop)];
  EXPECT_LT(test::chi2(counts, weights), 29.6); // 10 degrees of freedom, 0.1 %
  EXPECT_EQ(idt_npoiss(0.0), 0);
  EXPECT_EQ(idt_npoiss(-2.0), 0);
  // A mean far above the reach of the product of uniforms still gives a count near it.
  double s = 0;
  for (int n = 0; n < 200; ++n) s += idt_npoiss(2000.0);
  EXPECT_NEAR(s / 200, 2000.0, 4.0 * std::sqrt(2000.0 / 200));
}

} // namespace
} // namespace voran
