// Random variates: moments of every variate against its distribution, the numbers drawn, the
// edge cases of the orders and the stops for orders out of range.
#include "numerics/variates.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "input/checks_support.hpp"
#include "numerics/poisson_rows.hpp"
#include "numerics/random.hpp"
#include "records/rm64cm.hpp"
#include "runtime/intrinsics.hpp"
#include "support/ks_distance.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int kDraws = 1000000;

class Variates : public test::TempDirTest {
protected:
  test::Saved<Rm64cm> saved_{rm64cm};

  // Error-unit text, with the unit closed.
  std::string errors() {
    rt::close_all_units();
    return slurp("fort.15");
  }
};

// Sample mean and variance of kDraws values of a variate against the exact ones, each within
// 5 standard errors (the error of the variance from the sample's fourth central moment).
void expect_moments(const std::function<double()>& draw, double mean, double var) {
  double s1 = 0, s2 = 0, s4 = 0;
  for (int k = 0; k < kDraws; ++k) {
    const double d = draw() - mean;
    s1 += d;
    s2 += d * d;
    s4 += d * d * d * d;
  }
  const double n = kDraws;
  const double m1 = s1 / n;
  const double v = s2 / n - m1 * m1;
  EXPECT_NEAR(mean + m1, mean, 5.0 * std::sqrt(var / n)) << "mean";
  EXPECT_NEAR(v, var, 5.0 * std::sqrt((s4 / n - var * var) / n)) << "variance";
}

// E[sqrt(G)] of a gamma variate G of order k.
double sqrt_gamma_mean(double k) { return std::exp(std::lgamma(k + 0.5) - std::lgamma(k)); }

TEST_F(Variates, GammaFamilyMoments) {
  struct Case {
    const char* name;
    double (*fn)(int);
    int n;
    double order; // order of the gamma variate
    bool root;    // the routine returns its square root
  } cases[] = {
      {"flrnxn", flrnxn, 0, 1.0, false},   {"flrnxn", flrnxn, 4, 5.0, false},
      {"flrnxn", flrnxn, 9, 10.0, false},  {"flrngd", flrngd, 1, 1.0, true},
      {"flrngd", flrngd, 5, 5.0, true},    {"flrngd", flrngd, 10, 10.0, true},
      {"flrnxe", flrnxe, 0, 0.5, false},   {"flrnxe", flrnxe, 3, 3.5, false},
      {"flrnxe", flrnxe, 10, 10.5, false}, {"flrnge", flrnge, 0, 0.5, true},
      {"flrnge", flrnge, 6, 6.5, true},    {"flrnge", flrnge, 10, 10.5, true},
  };
  fl64in(2718, 0, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.n) + ")");
    const double m = c.root ? sqrt_gamma_mean(c.order) : c.order;
    const double v = c.root ? c.order - m * m : c.order;
    expect_moments([&] { return c.fn(c.n); }, m, v);
  }
}

TEST_F(Variates, GammaFamilyDrawsItsUniformsInOneVector) {
  // flrnxn(n) is -ln of the product of n + 1 factors (1 - u); flrngd(n) the root of n of them.
  fl64in(11, 0, 0, 0);
  double u[4];
  flrnlp(u, 4);
  const double c = (1.0 - u[3]) * (1.0 - u[0]) * (1.0 - u[1]) * (1.0 - u[2]);
  fl64in(11, 0, 0, 0);
  EXPECT_EQ(flrnxn(3), -std::log(c));
  EXPECT_EQ(rm64cm.ntot, 4);
  fl64in(11, 0, 0, 0);
  const double d = (1.0 - u[0]) * (1.0 - u[1]) * (1.0 - u[2]) * (1.0 - u[3]);
  EXPECT_EQ(flrngd(4), std::sqrt(-std::log(d)));
  EXPECT_EQ(rm64cm.ntot, 4);
}

TEST_F(Variates, StudentT) {
  fl64in(31, 0, 0, 0);
  for (int n : {9, 20, 21}) {
    SCOPED_TRACE(n);
    expect_moments([n] { return smstud(n); }, 0.0, n / (n - 2.0));
  }
  // Without a variance: the central fractions P(|t| < 1), 1/2 for the Cauchy distribution
  // (n = 1) and 1/sqrt(3) for n = 2.
  for (auto [n, p] : {std::pair{1, 0.5}, std::pair{2, 1.0 / std::sqrt(3.0)}}) {
    SCOPED_TRACE(n);
    int inside = 0;
    for (int k = 0; k < kDraws; ++k) inside += std::fabs(smstud(n)) < 1.0;
    EXPECT_NEAR(static_cast<double>(inside) / kDraws, p, 5.0 * std::sqrt(p * (1 - p) / kDraws));
  }
}

TEST_F(Variates, PoissonMoments) {
  fl64in(577, 0, 0, 0);
  // Inversion up to a mean of 8, the corrected normal approximation above (its variance is
  // the mean to within 0.03, well inside the tolerance at 10^6 draws).
  for (double mean : {0.3, 2.5, 8.0, 8.000001, 40.0, 1000.0}) {
    SCOPED_TRACE(mean);
    expect_moments([mean] { return static_cast<double>(ipoids(mean)); }, mean, mean);
  }
  for (double mean : {0.3, 8.0, 40.0}) {
    SCOPED_TRACE(mean);
    expect_moments([mean] { return static_cast<double>(kpoids(mean)); }, mean, mean);
  }
}

TEST_F(Variates, PoissonBranchesAndLimits) {
  fl64in(5, 0, 0, 0);
  // A vanishing mean gives 0 without drawing; a mean of 8 inverts one uniform; just above 8
  // one normal number is drawn.
  EXPECT_EQ(ipoids(0.0), 0);
  EXPECT_EQ(ipoids(-3.0), 0);
  EXPECT_EQ(rm64cm.ntot, 0);
  ipoids(8.0);
  EXPECT_EQ(rm64cm.ntot, 1);
  // Just above 8 the numbers drawn are those of one normal number (ziggurat), redrawn only
  // below -2.1 sigma.
  Rm64cm before = rm64cm;
  const double g = normal_ziggurat();
  const int per_normal = rm64cm.ntot - before.ntot;
  ASSERT_GE(g, -2.1 * std::sqrt(8.000001));
  rm64cm = before;
  ipoids(8.000001);
  EXPECT_EQ(rm64cm.ntot, before.ntot + per_normal);
  // kpoids has no shortcut: a zero mean still draws, and gives 0.
  const int drawn = rm64cm.ntot;
  EXPECT_EQ(kpoids(0.0), 0);
  EXPECT_EQ(rm64cm.ntot, drawn + 1);
  // exp(-mean) underflows: the inversion runs to its limit.
  EXPECT_EQ(kpoids(1.0e6), 20001);
  EXPECT_EQ(kpoids(800.0), 20001);
  // A mean far above the limit is no problem for the normal branch.
  const int big = ipoids(1.0e6);
  EXPECT_NEAR(big, 1.0e6, 6000.0);
}

// The Poisson and normal numbers of the fluctuation samplers as they were drawn before the
// cheaper methods: inversion with e^-mean computed on every draw, and the normal number of the
// approximation above a mean of 8 from the sine half of a Box-Muller pair.
int reference_inversion(double avenum, double u) {
  double p = std::exp(-avenum), sum = p;
  int k = 0;
  while (u >= sum && k < 20001) {
    ++k;
    p = p * avenum / k;
    sum += p;
  }
  return k;
}
int reference_ipoids(double avenum) {
  if (avenum > 8.0) {
    const double sigma = std::sqrt(avenum);
    double g = 0.0;
    do { flnrrn(g); } while (g < -2.1 * sigma);
    const double v = sigma * g + avenum + (g - 1.0) * (g + 1.0) / 6.0 - g / (12.0 * sigma);
    const int k = rt::nint(v);
    return k < 0 ? 0 : k;
  }
  if (avenum < 1e-30) return 0;
  return reference_inversion(avenum, flrndm());
}

TEST_F(Variates, PoissonInversionShortcutGivesTheSameNumbers) {
  // The inversion settles small means without the exponential when the uniform is below
  // 1 - mean: every number must be the one the full inversion gives from the same uniform.
  for (double mean : {1e-12, 1e-4, 0.05, 0.5, 0.999, 1.0, 3.0, 8.0}) {
    SCOPED_TRACE(mean);
    fl64in(808, 0, 0, 0);
    std::vector<double> u(20000);
    flrnlp(u.data(), static_cast<int>(u.size()));
    fl64in(808, 0, 0, 0);
    for (double x : u) ASSERT_EQ(kpoids(mean), reference_inversion(mean, x)) << x;
  }
}

// u e^nu against the partial sums of e^nu, on the library's exponential.
int reference_scaled_inversion(double nu, double u) {
  const double r = u * std::exp(nu);
  if (r < 1) return 0;
  double term = 1, sum = 1;
  int n = 0;
  while (sum < r && n < 10000) {
    ++n;
    term *= nu / n;
    sum += term;
  }
  return n;
}

TEST_F(Variates, InversionsWithoutTheLibraryExponentialGiveTheSameNumbers) {
  // The inversions count a mean up to 8 from the kept cumulative probabilities of the means
  // around it (on a grid of 1/32: means on and next to its nodes are among those below), else
  // take e^-mean from a table and a polynomial and settle on the library's exponential only the
  // uniforms within a relative 1e-13 of a partial sum.  Every count must be
  // the one of the inversion on the library's exponential: for uniforms at random, and for
  // uniforms on the partial sums themselves and a few roundings either side, where the cheap
  // exponential alone could decide wrongly.
  const double means[] = {1e-9,          0.02, 0.03125, 0.03124999999999, 0.7, 1.0,  2.0,  2.96875,
                          3.03125000001, 5.5,  7.96875, 7.999999,         8.0, 13.0, 31.7, 49.9,
                          63.99,         64.0, 70.0};
  fl64in(515, 0, 0, 0);
  std::vector<double> u(5000);
  for (double mean : means) {
    SCOPED_TRACE(mean);
    flrnlp(u.data(), static_cast<int>(u.size()));
    for (double x : u) {
      ASSERT_EQ(poisson_inverse(mean, x), reference_inversion(mean, x)) << x;
      ASSERT_EQ(poisson_scaled_inversion(mean, x), reference_scaled_inversion(mean, x)) << x;
    }
    // Uniforms on the ends of the 32 cells from which the search of a small mean starts, and a
    // few roundings either side (up to the largest uniform below 1).
    for (int c = 0; c <= 32; ++c) {
      double y = c / 32.0;
      for (int ulp = 0; ulp < 3; ++ulp) y = std::nextafter(y, 0.0);
      for (int ulp = 0; ulp < 7; ++ulp, y = std::nextafter(y, 1.0)) {
        if (!(y >= 0 && y < 1)) continue;
        ASSERT_EQ(poisson_inverse(mean, y), reference_inversion(mean, y)) << c << " " << y;
        ASSERT_EQ(poisson_scaled_inversion(mean, y), reference_scaled_inversion(mean, y))
            << c << " " << y;
      }
    }
    // Uniforms on the partial sums P(X <= k) and on e^-mean times the sums of e^mean.
    double p = std::exp(-mean), sum = p, term = 1, scaled = 1;
    for (int k = 0; k < 120 && sum < 1; ++k) {
      for (double x : {sum, scaled * std::exp(-mean)}) {
        double y = x;
        for (int ulp = 0; ulp < 4; ++ulp) y = std::nextafter(y, 0.0);
        for (int ulp = 0; ulp < 9; ++ulp, y = std::nextafter(y, 1.0)) {
          if (!(y < 1)) break;
          ASSERT_EQ(poisson_inverse(mean, y), reference_inversion(mean, y)) << k << " " << y;
          ASSERT_EQ(poisson_scaled_inversion(mean, y), reference_scaled_inversion(mean, y))
              << k << " " << y;
        }
      }
      p = p * mean / (k + 1);
      sum += p;
      term *= mean / (k + 1);
      scaled += term;
    }
  }
}

TEST_F(Variates, KeptRowsSettleGeneratorUniformsAsTheInversion) {
  // The kept rows of small means, searched for a uniform of the generator (0 <= u < 1) without
  // clamping its cell: a count they settle must be the inversion's on the library's exponential,
  // and the unclamped search must settle the same uniforms as the clamped one. Uniforms at random
  // and on the ends of the 32 cells, a few roundings either side, up to the largest below 1.
  const double means[] = {1e-9, 0.02,   0.03125, 0.03124999999999, 0.7,      1.0,
                          2.0,  2.9687, 5.5,     7.96875,          7.999999, 8.0};
  fl64in(616, 0, 0, 0);
  std::vector<double> u(5000);
  int settled = 0;
  for (double mean : means) {
    SCOPED_TRACE(mean);
    flrnlp(u.data(), static_cast<int>(u.size()));
    for (int c = 0; c <= 32; ++c) {
      double y = c / 32.0;
      for (int ulp = 0; ulp < 3; ++ulp) y = std::nextafter(y, 0.0);
      for (int ulp = 0; ulp < 7; ++ulp, y = std::nextafter(y, 1.0))
        if (y >= 0 && y < 1) u.push_back(y);
    }
    u.push_back(std::nextafter(1.0, 0.0));
    for (double x : u) {
      const int k = small_mean_count_unit(mean, x);
      ASSERT_EQ(k, small_mean_count(mean, x)) << x;
      if (k < 0) continue;
      ++settled;
      ASSERT_EQ(k, reference_inversion(mean, x)) << x;
    }
    u.resize(5000);
  }
  EXPECT_GT(settled, 50000);
}

TEST_F(Variates, KeptCumulativeProbabilitiesGiveTheScaledInversionsNumbers) {
  // A mean asked for again and again is counted from its cumulative probabilities computed
  // once: every count must be the scaled inversion's, for uniforms at random and for uniforms on
  // the cumulative probabilities and a few roundings either side, and up to 1 - 2^-53, beyond
  // the probabilities kept.
  fl64in(616, 0, 0, 0);
  std::vector<double> u(20000);
  for (double mean : {1e-6, 0.02, 0.7, 2.0, 5.5, 13.0, 31.7, 49.9}) {
    SCOPED_TRACE(mean);
    const PoissonCdf cdf(mean);
    EXPECT_EQ(cdf.mean(), mean);
    flrnlp(u.data(), static_cast<int>(u.size()));
    for (double x : u) ASSERT_EQ(cdf(x), poisson_scaled_inversion(mean, x)) << x;
    double p = std::exp(-mean), sum = p;
    for (int k = 0; k < 150 && sum < 1; ++k) {
      double y = sum;
      for (int ulp = 0; ulp < 4; ++ulp) y = std::nextafter(y, 0.0);
      for (int ulp = 0; ulp < 9 && y < 1; ++ulp, y = std::nextafter(y, 1.0))
        ASSERT_EQ(cdf(y), poisson_scaled_inversion(mean, y)) << k << " " << y;
      p = p * mean / (k + 1);
      sum += p;
    }
    for (double y : {0.0, 1 - 0x1p-53, 1 - 1e-12, 1 - 1e-9})
      ASSERT_EQ(cdf(y), poisson_scaled_inversion(mean, y)) << y;
  }
}

TEST_F(Variates, PoissonNumbersDistributedAsBefore) {
  // The library's Poisson numbers against the earlier method, at fixed seeds: two-sample
  // Kolmogorov-Smirnov distance below its 0.1 % critical value (conservative for a discrete
  // distribution), and mean and variance within their errors of each other.
  constexpr int n = 200000;
  const double critical = 1.95 * std::sqrt(2.0 / n);
  for (double mean : {1e-3, 0.3, 2.5, 7.9, 8.1, 30.0, 500.0, 1e5}) {
    SCOPED_TRACE(mean);
    std::vector<double> now(n), before(n);
    fl64in(4242, 0, 0, 0);
    for (double& x : now) x = ipoids(mean);
    fl64in(9797, 0, 0, 0);
    for (double& x : before) x = reference_ipoids(mean);
    const auto moments = [](const std::vector<double>& v) {
      double s = 0, s2 = 0;
      for (double x : v) s += x;
      const double m = s / v.size();
      for (double x : v) s2 += (x - m) * (x - m);
      return std::pair{m, s2 / v.size()};
    };
    const auto [m1, v1] = moments(now);
    const auto [m2, v2] = moments(before);
    EXPECT_NEAR(m1, m2, 5 * std::sqrt((v1 + v2) / n + 1e-300));
    const double v = (v1 + v2) / 2; // a Poisson variance: its sample error from mu4 - v^2
    EXPECT_NEAR(v1, v2, 5 * std::sqrt(2 * (v + 2 * v * v) / n));
    EXPECT_LT(test::ks_distance(now, before), critical);
  }
}

TEST_F(Variates, ZigguratNormalNumbers) {
  // Against the normal distribution: Kolmogorov-Smirnov distance to its distribution function,
  // the first four moments, and the share beyond the start of the tail (3.4426) and in the
  // wedges' range, which the two rarer paths of the method produce.
  fl64in(1234, 0, 0, 0);
  constexpr int n = kDraws;
  std::vector<double> x(n);
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  int tail = 0;
  for (double& g : x) {
    g = normal_ziggurat();
    s1 += g;
    s2 += g * g;
    s3 += g * g * g;
    s4 += g * g * g * g;
    tail += std::fabs(g) > 3.442619855899;
  }
  EXPECT_NEAR(s1 / n, 0.0, 5 / std::sqrt(n));
  EXPECT_NEAR(s2 / n, 1.0, 5 * std::sqrt(2.0 / n));
  EXPECT_NEAR(s3 / n, 0.0, 5 * std::sqrt(15.0 / n));
  EXPECT_NEAR(s4 / n, 3.0, 5 * std::sqrt(96.0 / n));
  const double ptail = std::erfc(3.442619855899 / std::sqrt(2.0));
  EXPECT_NEAR(static_cast<double>(tail) / n, ptail, 5 * std::sqrt(ptail / n));
  std::sort(x.begin(), x.end());
  double d = 0;
  for (int i = 0; i < n; ++i) {
    const double f = 0.5 * std::erfc(-x[i] / std::sqrt(2.0));
    d = std::max({d, std::fabs(f - static_cast<double>(i) / n),
                  std::fabs(f - static_cast<double>(i + 1) / n)});
  }
  EXPECT_LT(d, 1.95 / std::sqrt(n));
}

TEST_F(Variates, NormalCountRoundsAsNearestIntegerClampedAtZero) {
  // The rounding of the normal Poisson count must be max(0, nint(v)) for every value: around
  // the halves (a few roundings either side), zero and the negatives, the end of the integer
  // range, infinities and not a number, and for values at random.
  std::vector<double> v = {std::nan(""), -HUGE_VAL,    HUGE_VAL, -1e300,
                           1e300,        -0.0,         0.0,      2147483646.0,
                           2147483647.0, 2147483648.0, 4e9,      -2147483649.0};
  for (double h : {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5, 7.5, 1e6 + 0.5, 2147483646.5}) {
    double y = h;
    for (int ulp = 0; ulp < 3; ++ulp) y = std::nextafter(y, -HUGE_VAL);
    for (int ulp = 0; ulp < 7; ++ulp, y = std::nextafter(y, HUGE_VAL)) v.push_back(y);
  }
  fl64in(77, 0, 0, 0);
  for (int i = 0; i < 20000; ++i) v.push_back((flrndm() - 0.1) * 200);
  for (double x : v) ASSERT_EQ(nonnegative_nint(x), std::max(0, rt::nint(x))) << x;
}

TEST_F(Variates, TruncatedNormal) {
  fl64in(99, 0, 0, 0);
  // Both branches: uniform proposals for a window up to 1, normal numbers beyond.
  for (double w : {-0.5, 1.0, 2.5}) {
    SCOPED_TRACE(w);
    const double a = std::fabs(w);
    const double phi = std::exp(-0.5 * a * a) / std::sqrt(2.0 * M_PI);
    const double var = 1.0 - 2.0 * a * phi / std::erf(a / std::sqrt(2.0));
    double worst = 0.0;
    expect_moments(
        [&] {
          double g, r = w;
          norred(g, r);
          EXPECT_EQ(r, a);
          worst = std::max(worst, std::fabs(g));
          return g;
        },
        0.0, var);
    EXPECT_LE(worst, a);
  }
  double g = 7.0, r = -0.0;
  norred(g, r);
  EXPECT_EQ(g, 0.0);
}

TEST_F(Variates, IsotropicPolarAngle) {
  fl64in(123, 0, 0, 0);
  double worst = 0.0;
  expect_moments(
      [&] {
        double c, s;
        udplth(c, s);
        EXPECT_GE(s, 0.0);
        worst = std::max(worst, std::fabs(c * c + s * s - 1.0));
        return c;
      },
      0.0, 1.0 / 3.0);
  EXPECT_LT(worst, 1e-15);
  EXPECT_EQ(rm64cm.ntot, kDraws);
}

TEST_F(Variates, CornishFisher) {
  const std::array<double, 6> none{9.0, 9.0, 0.0, 0.0, 0.0, 0.0};
  for (double x : {-2.0, 0.0, 0.3, 4.0})
    for (int ilvl = 0; ilvl <= 5; ++ilvl) EXPECT_EQ(xsitox(x, none, ilvl), x);

  // The terms of each order at arbitrary cumulants (reference: the expansion in 40-digit
  // arithmetic).
  const std::array<double, 6> g{0.0, 0.0, 0.7, -0.4, 0.9, 1.3};
  struct Case {
    double x;
    double order[4];
  } cases[] = {
      {1.7, {1.9205, 1.9055683333333333, 1.7747975759259259, 1.9881806645108025}},
      {-0.6, {-0.67466666666666667, -0.73602, -0.72545824197530864, -0.65433740509876543}},
  };
  for (const auto& c : cases) {
    for (int ilvl = 1; ilvl <= 4; ++ilvl) {
      SCOPED_TRACE(ilvl);
      EXPECT_NEAR(xsitox(c.x, g, ilvl), c.order[ilvl - 1], 1e-14 * std::fabs(c.order[ilvl - 1]));
    }
    EXPECT_EQ(xsitox(c.x, g, -3), xsitox(c.x, g, 1));
    EXPECT_EQ(xsitox(c.x, g, 9), xsitox(c.x, g, 4));
  }

  // Meaning of the expansion: the standardised quantiles of a gamma distribution of order 20
  // (normalised cumulants 2/sqrt(k), 6/k, 24/k^1.5, 120/k^2) at the 1% and 99% points come
  // closer with every order (reference quantiles from 40-digit inversion of the incomplete
  // gamma function).
  const double k = 20.0;
  const std::array<double, 6> gam{
      0, 0, 2 / std::sqrt(k), 6 / k, 24 / std::pow(k, 1.5), 120 / (k * k)};
  struct Tail {
    double xi, z;
    double err[4]; // bound of the error at each order
  } tails[] = {
      {-2.3263478740408411, -1.9940962133637234, {3.5e-3, 1.8e-3, 2.2e-4, 2.8e-5}},
      {2.3263478740408411, 2.648705226087731, {6.6e-3, 1.4e-3, 1.7e-4, 2.3e-5}},
  };
  for (const auto& t : tails)
    for (int ilvl = 1; ilvl <= 4; ++ilvl)
      EXPECT_LT(std::fabs(xsitox(t.xi, gam, ilvl) - t.z), t.err[ilvl - 1]) << ilvl;
}

TEST_F(Variates, OrdersOutOfRangeStop) {
  struct Case {
    std::function<void()> call;
    const char* routine;
  } cases[] = {
      {[] { flrnxn(-1); }, "FLRNXN"},
      {[] { flrnxn(10); }, "FLRNXN"},
      {[] { flrngd(0); }, "FLRNGN"},
      {[] { flrngd(11); }, "FLRNGN"},
      {[] { flrnxe(-1); }, "FLRNXE"},
      {[] { flrnxe(11); }, "FLRNXE"},
      {[] { flrnge(-1); }, "FLRNGE"},
      {[] { flrnge(11); }, "FLRNGE"},
      {[] { smstud(0); }, "SMSTUD"},
      {[] { smstud(-4); }, "SMSTUD"},
      // Beyond the gamma routines' orders: the check of the routine smstud calls.
      {[] { smstud(22); }, "FLRNXN"},
      {[] { smstud(23); }, "FLRNXE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    testing::internal::CaptureStdout();
    const auto out = test::run(c.call);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(errors(), test::abort_lines(c.routine, "INVALID N"));
    std::filesystem::remove("fort.15");
    std::filesystem::remove("fort.11");
  }
  // The largest orders are valid.
  EXPECT_FALSE(test::run([] { smstud(20); }).stopped);
  EXPECT_FALSE(test::run([] { smstud(21); }).stopped);
}

} // namespace
} // namespace voran
