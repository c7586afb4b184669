#include "numerics/quadrature.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/checks_support.hpp"
#include "numerics/gauss_tables.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class Quadrature : public test::TempDirTest {};

double rel(double got, double want) { return std::abs(got - want) / std::abs(want); }

// ---- Node and weight tables -----------------------------------------------------------------

TEST(GaussTables, SixPointRuleStartsWithThePublishedValues) {
  EXPECT_EQ(gauss_abscissae[0], 0.2386191860831969);
  EXPECT_EQ(gauss_weights[0], 0.46791393457269104);
  // Last abscissa and weight of the 20-point rule (mpmath, 30 digits, rounded).
  EXPECT_EQ(gauss_abscissae[35], 0.99312859918509492);
  EXPECT_EQ(gauss_weights[35], 0.017614007139152118);
}

TEST(GaussTables, EachHalfRuleIsIncreasingAndItsWeightsAddUpToOne) {
  int first = 0;
  for (const int n : kGaussHalfPoints) {
    double sum = 0.0;
    for (int i = first; i < first + n; ++i) {
      sum += gauss_weights[i];
      if (i > first) { EXPECT_LT(gauss_abscissae[i - 1], gauss_abscissae[i]); }
      EXPECT_GT(gauss_abscissae[i], 0.0);
      EXPECT_LT(gauss_abscissae[i], 1.0);
    }
    EXPECT_NEAR(sum, 1.0, 4e-16) << "rule with " << 2 * n << " points";
    first += n;
  }
  EXPECT_EQ(first, 36);
}

// ---- Fixed rule ---------------------------------------------------------------------------------

// The n-point rule integrates x^(2n-1) exactly on [0, 1]; x^(2n) is not exact for the short rules.
TEST(FixedRule, IsExactUpToDegreeTwoNMinusOne) {
  for (const int n : {6, 8, 10, 12, 16, 20}) {
    const int deg = 2 * n - 1;
    auto f = [deg](double& x) { return std::pow(x, deg); };
    EXPECT_LT(rel(flgafx(f, 0.0, 1.0, n, 0), 1.0 / (deg + 1)), 1e-14) << n << " points";
  }
  auto x12 = [](double& x) { return std::pow(x, 12); };
  EXPECT_GT(rel(flgafx(x12, 0.0, 1.0, 6, 0), 1.0 / 13.0), 1e-8);
}

TEST(FixedRule, OddOrderOneAboveAValidOrderUsesThatRule) {
  auto f = [](double& x) { return std::exp(3.0 * x) / (1.0 + x * x); };
  for (const int n : {6, 8, 10, 12, 16, 20}) {
    EXPECT_EQ(flgafx(f, -0.5, 2.0, n + 1, 0), flgafx(f, -0.5, 2.0, n, 0)) << n;
    EXPECT_EQ(flgaf2(f, -0.5, 2.0, n + 1, 0), flgafx(f, -0.5, 2.0, n, 0)) << n;
  }
  // The wrappers use the 16-point rule.
  EXPECT_EQ(dgaufx(f, -0.5, 2.0), flgafx(f, -0.5, 2.0, 16, 0));
  EXPECT_EQ(dgauf2(f, -0.5, 2.0), flgafx(f, -0.5, 2.0, 16, 0));
}

TEST_F(Quadrature, InvalidOrderStopsWithTheFamilysMessage) {
  auto f = [](double& x) { return x; };
  for (const int order : {14, 15, 18, 19, 2, 3, 4, 5, 22, 1, 0, -6, 1000}) {
    const auto a = test::run([&] { flgafx(f, 0.0, 1.0, order, 0); });
    EXPECT_TRUE(a.stopped) << order;
    EXPECT_NE(a.status, 0);
    const auto b = test::run([&] { flgaf2(f, 0.0, 1.0, order, 0); });
    EXPECT_TRUE(b.stopped) << order;
  }
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("FLGAFX", "FLGAFX: invalid quadrature order")),
            std::string::npos);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("FLGAF2", "FLGAF2: invalid quadrature order")),
            std::string::npos);
}

TEST(FixedRule, PowerOfTheAbscissaMultipliesTheIntegrand) {
  auto one = [](double&) { return 1.0; };
  EXPECT_NEAR(flgafx(one, 0.0, 1.0, 6, 2), 1.0 / 3.0, 1e-16);
  EXPECT_NEAR(flgaus(one, 0.0, 1.0, 1e-12, 1, 2), 1.0 / 3.0, 1e-16);
  // x^-2 on [1, 2]: 1/2.
  EXPECT_NEAR(flgaus(one, 1.0, 2.0, 1e-13, 3, -2), 0.5, 1e-13);
}

// ---- Adaptive rule ------------------------------------------------------------------------------

TEST(AdaptiveRule, EmptyIntervalGivesZeroWithoutCallingTheIntegrand) {
  int calls = 0;
  auto f = [&calls](double& x) {
    ++calls;
    return x;
  };
  EXPECT_EQ(flgaus(f, 1.5, 1.5, 1e-10, 2, 0), 0.0);
  EXPECT_EQ(flgau2(f, 1.5, 1.5, 1e-10, 2, 0), 0.0);
  EXPECT_EQ(flgafx(f, 1.5, 1.5, 14, 0), 0.0); // not even the order is checked
  EXPECT_EQ(flgaf2(f, 1.5, 1.5, 3, 0), 0.0);
  EXPECT_EQ(calls, 0);
}

// Smooth integrands against references computed with mpmath (30 digits).
TEST(AdaptiveRule, SmoothIntegrandsAgreeWithReferences) {
  struct Case {
    double (*f)(double&);
    double a, b, want;
  };
  const Case cases[] = {
      {[](double& x) { return 1.0 / (1.0 + x * x); }, 0.0, 1.0, 0.78539816339744831},
      {[](double& x) { return std::exp(-x) * std::cos(3.0 * x); }, 0.0, 5.0, 0.10182635518960738},
      {[](double& x) { return std::log(x) / (x * x); }, 1.0, 100.0, 0.94394829814011909},
      {[](double& x) { return x * x * x * std::exp(-x); }, 0.0, 20.0, 5.9999807776813171},
      {[](double& x) { return std::sqrt(x); }, 0.0, 1.0, 0.66666666666666667},
  };
  double worst = 0.0;
  for (const auto& c : cases) {
    for (int iopt = 1; iopt <= 3; ++iopt) {
      const double got = flgaus(c.f, c.a, c.b, 1e-12, iopt, 0);
      EXPECT_LT(rel(got, c.want), 1e-11) << c.want << " iopt " << iopt;
      worst = std::max(worst, rel(got, c.want));
      // Reversed limits give the negative integral; the second family agrees.
      EXPECT_LT(rel(-flgaus(c.f, c.b, c.a, 1e-12, iopt, 0), c.want), 1e-11);
      EXPECT_EQ(flgau2(c.f, c.a, c.b, 1e-12, iopt, 0), got);
    }
    EXPECT_EQ(dgausf(c.f, c.a, c.b, 1e-12), flgaus(c.f, c.a, c.b, 1e-12, 2, 0));
  }
  RecordProperty("worst_relative_error", std::to_string(worst));
}

// A polynomial of degree 2A - 1 is accepted on the first trial: A + B calls.
TEST(AdaptiveRule, LowDegreePolynomialNeedsOneTrial) {
  const int points_a[] = {6, 8, 10};
  const int points_b[] = {12, 16, 20};
  for (int iopt = 1; iopt <= 3; ++iopt) {
    int calls = 0;
    const int deg = 2 * points_a[iopt - 1] - 1;
    auto f = [&](double& x) {
      ++calls;
      return std::pow(x, deg) - 2.0 * x;
    };
    const double got = flgaus(f, 0.0, 1.0, 1e-12, iopt, 0);
    EXPECT_NEAR(got, 1.0 / (deg + 1) - 1.0, 1e-15);
    EXPECT_EQ(calls, points_a[iopt - 1] + points_b[iopt - 1]);
  }
}

// A step inside the interval is resolved by halving near it; more halvings, more calls.
TEST(AdaptiveRule, StepIsResolvedByRepeatedHalving) {
  int calls = 0;
  auto step = [&calls](double& x) {
    ++calls;
    return x < 0.3183 ? 1.0 : 2.0;
  };
  const double coarse = flgaus(step, 0.0, 1.0, 1e-3, 2, 0);
  const int coarse_calls = calls;
  calls = 0;
  const double fine = flgaus(step, 0.0, 1.0, 1e-9, 2, 0);
  EXPECT_NEAR(coarse, 1.6817, 2e-2);
  EXPECT_NEAR(fine, 1.6817, 2e-2);
  EXPECT_GT(coarse_calls, 24);
  EXPECT_GE(calls, coarse_calls);
}

TEST_F(Quadrature, ZeroToleranceOnAnInexactIntegrandStopsTheRun) {
  // Every call returns a larger value, so the two rules never agree.
  double n = 0.0;
  auto f = [&n](double&) { return n += 1.0; };
  const auto a = test::run([&] { flgaus(f, 0.0, 1.0, 0.0, 1, 0); });
  const auto b = test::run([&] { flgau2(f, 0.0, 1.0, 0.0, 1, 0); });
  EXPECT_TRUE(a.stopped);
  EXPECT_TRUE(b.stopped);
  EXPECT_NE(a.status, 0);
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  EXPECT_NE(err.find(test::abort_lines("FLGAUS", "FLGAUS: too much accuracy required")),
            std::string::npos);
  EXPECT_NE(err.find(test::abort_lines("FLGAU2", "FLGAU2: too much accuracy required")),
            std::string::npos);
}

TEST_F(Quadrature, RuleOptionOutsideOneToThreeStops) {
  auto f = [](double& x) { return x; };
  for (const int iopt : {0, 4, -1}) {
    EXPECT_TRUE(test::run([&] { flgaus(f, 0.0, 1.0, 1e-6, iopt, 0); }).stopped);
    EXPECT_TRUE(test::run([&] { flgau2(f, 0.0, 1.0, 1e-6, iopt, 0); }).stopped);
  }
}

// The integrand receives a copy of the abscissa: writing to it changes nothing for the rule.
TEST(AdaptiveRule, IntegrandMayOverwriteItsArgument) {
  auto f = [](double& x) {
    const double v = x * x;
    x = -1.0e300;
    return v;
  };
  EXPECT_NEAR(flgafx(f, 0.0, 3.0, 8, 1), 81.0 / 4.0, 1e-13);
}

// ---- Nesting ------------------------------------------------------------------------------------

// Integrands written as plain functions sharing the outer abscissa, as models write them.
double outer_x = 0.0;
double inner_sin(double& y) { return std::sin(outer_x + y) * y; }
double outer_sin(double& x) {
  outer_x = x;
  return flgau2(inner_sin, 0.0, x, 1e-13, 3, 0);
}

TEST(NestedQuadrature, IntegrandOfTheFirstFamilyIntegratesWithTheSecond) {
  // Double integrals (mpmath): over the unit square of e^(-xy), and of sin(x + y)·y over
  // 0 <= y <= x <= 2.
  auto inner = [](double x) { return [x](double& y) { return std::exp(-x * y); }; };
  auto outer = [&](double& x) { return dgauf2(inner(x), 0.0, 1.0); };
  EXPECT_LT(rel(flgaus(outer, 0.0, 1.0, 1e-13, 2, 0), 0.79659959929705313), 1e-14);
  EXPECT_LT(rel(flgaus(outer_sin, 0.0, 2.0, 1e-13, 3, 0), 0.5808883744084948), 1e-13);
  // The other way round, fixed outer rule of the first family around the adaptive second.
  auto outer2 = [&](double& x) { return flgau2(inner(x), 0.0, 1.0, 1e-14, 1, 0); };
  EXPECT_LT(rel(dgaufx(outer2, 0.0, 1.0), 0.79659959929705313), 1e-14);
}

} // namespace
} // namespace voran
