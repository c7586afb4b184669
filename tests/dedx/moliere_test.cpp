// Moliere's distribution: the fitted functions at their fixed points and the sampler against
// the distribution it samples.
#include "dedx/moliere.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/random.hpp"

namespace voran {
namespace {

TEST(Moliere, FunctionsAtZeroTheirZerosAndTheTail) {
  for (double b : {3.0, 4.5, 12.0}) {
    double f0, f1, f2;
    EXPECT_DOUBLE_EQ(fmolie(0.0, b, f0, f1, f2),
                     2 + 0.8455686701969428 / b + 2.492929991902718 / (b * b));
    EXPECT_DOUBLE_EQ(fmolie(-1.0, b), fmolie(0.0, b));
  }
  double f0, f1, f2;
  // f1 and f2 vanish at their zeros, on both sides of each fit boundary.
  for (double x : {0.561473506213897, 1.80111776435842}) {
    fmolie(x, 5, f0, f1, f2);
    EXPECT_NEAR(f1, 0.0, 1e-12) << x;
  }
  for (double x : {0.599001558908515, 1.36605368744244, 2.24507686413876, 3.79457420245024}) {
    fmolie(x, 5, f0, f1, f2);
    EXPECT_NEAR(f2, 0.0, 1e-12) << x;
  }
  // Above 32.05 the second-order term is dropped.
  fmolie(32.1, 5, f0, f1, f2);
  EXPECT_EQ(f2, 0.0);
  EXPECT_GT(f1, 0.0);
}

// Probability of the reduced angle in [a, b] under x f(x, B), normalised over [0, 40].
double band(double a, double b, double buc) {
  auto integral = [&](double lo, double hi) {
    const int n = 2000;
    const double h = (hi - lo) / n;
    double s = 0;
    for (int i = 0; i <= n; ++i) {
      const double x = lo + i * h;
      const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
      s += w * x * fmolie(x, buc);
    }
    return s * h / 3;
  };
  return integral(a, b) / integral(0, 40);
}

TEST(Moliere, SampledAnglesFollowTheDistribution) {
  fl64in(54217137, 0, 0, 0);
  const double xr = 1e-3; // small width: the cut at pi never acts
  for (double buc : {4.5, 8.0, 12.0}) {
    SCOPED_TRACE(buc);
    std::vector<double> edges;
    // Bands of 0.2 up to 2.2, wider in the tail: there most points come from the fitted inverse
    // of the first-order term, whose local slope is good to a few per cent only.
    for (int k = 0; k <= 10; ++k) edges.push_back(0.2 * k);
    for (double x : {2.2, 3.2, 4.5, 7.0, 40.0}) edges.push_back(x);
    std::vector<double> count(edges.size() - 1, 0.0);
    const int n = 1000000;
    double s;
    for (int i = 0; i < n; ++i) {
      const double th = themol(true, 1, 1.0, 1.0, buc, xr, xr * xr, s, false);
      ASSERT_LE(th, M_PI);
      const double v = th / xr;
      for (std::size_t k = 0; k + 1 < edges.size(); ++k)
        if (v < edges[k + 1]) {
          count[k] += 1;
          break;
        }
    }
    double chi2 = 0;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
      const double e = n * band(edges[k], edges[k + 1], buc);
      chi2 += (count[k] - e) * (count[k] - e) / e;
    }
    // 15 bands: the 0.1 % point of chi-square with 14 degrees of freedom is 36.1.
    EXPECT_LT(chi2, 36.1);
  }
}

// Probability of the reduced angle in [a, b] for a width xr with the large-angle factor
// sqrt(sin theta / theta): x f(x, B) sqrt(sin(x xr) / (x xr)), normalised over theta < pi.
double band_with_large_angle_factor(double a, double b, double buc, double xr) {
  auto integral = [&](double lo, double hi) {
    const int n = 4000;
    const double h = (hi - lo) / n;
    double s = 0;
    for (int i = 0; i <= n; ++i) {
      const double x = lo + i * h;
      const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
      const double th = x * xr;
      const double factor = th > 0 ? std::sqrt(std::sin(th) / th) : 1.0;
      s += w * x * fmolie(x, buc) * factor;
    }
    return s * h / 3;
  };
  return integral(a, b) / integral(0, M_PI / xr);
}

TEST(Moliere, LargeAngleFactorShapesWideSteps) {
  fl64in(7340013, 0, 0, 0);
  // Widths at which the factor differs from 1 by up to tens of per cent inside the bands.
  const struct { double buc, xr; } cases[] = {{5.0, 0.25}, {8.0, 0.15}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.buc);
    std::vector<double> edges;
    for (int i = 0; i <= 10; ++i) edges.push_back(0.2 * i);
    for (double x : {2.2, 3.2, 4.5, 7.0}) edges.push_back(x);
    edges.push_back(M_PI / k.xr);
    std::vector<double> count(edges.size() - 1, 0.0);
    const int n = 400000;
    double s;
    for (int i = 0; i < n; ++i) {
      const double th = themol(true, 1, 1.0, 1.0, k.buc, k.xr, k.xr * k.xr, s, true);
      ASSERT_LE(th, M_PI);
      const double v = th / k.xr;
      for (std::size_t j = 0; j + 1 < edges.size(); ++j)
        if (v < edges[j + 1]) {
          count[j] += 1;
          break;
        }
    }
    double chi2 = 0;
    for (std::size_t j = 0; j + 1 < edges.size(); ++j) {
      const double e = n * band_with_large_angle_factor(edges[j], edges[j + 1], k.buc, k.xr);
      chi2 += (count[j] - e) * (count[j] - e) / e;
    }
    // 15 bands: the 0.1 % point of chi-square with 14 degrees of freedom is 36.1.
    EXPECT_LT(chi2, 36.1);
  }
}

TEST(Moliere, WideStepsStayBelowPiAndReusedNumbersKeepTheAngle) {
  fl64in(1234, 0, 0, 0);
  double s = 0;
  for (int i = 0; i < 20000; ++i) {
    const double th = themol(true, 1, 1.0, 1.0, 3.5, 1.2, 1.44, s, i % 2 == 0);
    ASSERT_LE(th, M_PI);
    ASSERT_NEAR(s, std::sin(th), 1e-15);
  }
  // Without new numbers and with the same B and width, the same angle comes back unless a
  // correction test moved the point (with a fresh number each time): most angles come back.
  int same = 0;
  for (int i = 0; i < 1000; ++i) {
    const double a = themol(true, 1, 1.0, 1.0, 6.0, 0.01, 1e-4, s, false);
    const double b = themol(false, 1, 1.0, 1.0, 6.0, 0.01, 1e-4, s, false);
    same += a == b;
  }
  EXPECT_GT(same, 800);
}

} // namespace
} // namespace voran
