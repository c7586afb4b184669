// Sampling mu from Legendre series: the Legendre moments and histograms of the samples, the
// rescaling of the caller's coefficients, the isotropic and linear shortcuts, series that are
// negative somewhere, and the stops for unusable series.
#include "numerics/legendre_sampling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/rm64cm.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class LegendreSampling : public test::TempDirTest {
protected:
  test::Saved<Rm64cm> saved_{rm64cm};
};

// P_0(mu)..P_lmax(mu) by the three-term recurrence.
std::vector<double> legendre(double mu, int lmax) {
  std::vector<double> p(lmax + 2);
  p[0] = 1.0;
  p[1] = mu;
  for (int l = 2; l <= lmax + 1; ++l) p[l] = ((2 * l - 1) * mu * p[l - 1] - (l - 1) * p[l - 2]) / l;
  return p;
}

double series(const std::vector<double>& a, double mu) {
  const auto p = legendre(mu, static_cast<int>(a.size()) - 1);
  double f = 0.0;
  for (std::size_t l = 0; l < a.size(); ++l) f += a[l] * p[l];
  return f;
}

// For samples of f = sum a_l P_l the mean of P_l is a_l / (a_0 (2l + 1)): each within 5
// standard errors.  The samples must lie in [-1, 1].
void expect_legendre_moments(const std::function<double()>& draw, const std::vector<double>& a,
                             int n) {
  const int lmax = static_cast<int>(a.size()) - 1;
  std::vector<double> s(lmax + 1, 0.0), s2(lmax + 1, 0.0);
  for (int k = 0; k < n; ++k) {
    const double mu = draw();
    ASSERT_LE(std::fabs(mu), 1.0);
    const auto p = legendre(mu, lmax);
    for (int l = 1; l <= lmax; ++l) {
      s[l] += p[l];
      s2[l] += p[l] * p[l];
    }
  }
  for (int l = 1; l <= lmax; ++l) {
    const double m = s[l] / n;
    const double var = s2[l] / n - m * m;
    EXPECT_NEAR(m, a[l] / (a[0] * (2 * l + 1)), 5.0 * std::sqrt(var / n) + 1e-12) << "l = " << l;
  }
}

TEST_F(LegendreSampling, IsotropicSeriesDrawOneUniformAndKeepTheArray) {
  fl64in(17, 0, 0, 0);
  std::vector<double> a0{1.0, 0.7};
  std::vector<double> a3{1.0, 0.0, 0.0, 0.0};
  std::vector<double> tiny{1.0, 4e-16, -4e-16, 1e-16}; // every a_l / a_0 negligible
  struct Case {
    const char* what;
    std::function<double()> draw;
  } cases[] = {
      {"order 0", [&] { return cslgnd(0, a0); }},
      {"order -1, no coefficients", [] { return cslgnd(-1, {}); }},
      {"zero coefficients", [&] { return cslgnd(3, a3); }},
      {"negligible coefficients", [&] { return cslgnd(3, tiny); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = rm64cm.ntot;
    expect_legendre_moments(c.draw, {0.5, 0.0, 0.0, 0.0}, 200000);
    EXPECT_EQ(rm64cm.ntot - before, 200000);
  }
  EXPECT_EQ(a0, (std::vector<double>{1.0, 0.7}));
  EXPECT_EQ(a3, (std::vector<double>{1.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(tiny, (std::vector<double>{1.0, 4e-16, -4e-16, 1e-16}));
}

TEST_F(LegendreSampling, GeneralCaseRescalesTheCoefficients) {
  fl64in(3, 0, 0, 0);
  std::vector<double> a{2.0, 0.0, 1.0};
  cslgnd(2, a);
  EXPECT_EQ(a, (std::vector<double>{0.5, 0.0, 0.25}));
  // Only the coefficients up to the effective order are rescaled.
  std::vector<double> b{4.0, 1.0, 2.0, 0.0, 0.0};
  cslgnd(4, b);
  EXPECT_EQ(b, (std::vector<double>{0.5, 0.125, 0.25, 0.0, 0.0}));
  std::vector<double> c{4.0, 1.0, 1e-16};
  cosleg(c); // |a_2| below 5e-16: linear, nothing rescaled
  EXPECT_EQ(c, (std::vector<double>{4.0, 1.0, 1e-16}));
  std::vector<double> lin{3.0, 1.0};
  cslgnd(1, lin);
  EXPECT_EQ(lin, (std::vector<double>{3.0, 1.0}));
}

TEST_F(LegendreSampling, SamplesFollowTheSeries) {
  fl64in(2024, 0, 0, 0);
  struct Case {
    const char* what;
    int order; // -1: sampled with cosleg
    std::vector<double> a;
  } cases[] = {
      {"symmetric 1 + P2/2", 2, {2.0, 0.0, 1.0}},
      {"linear rising", 1, {1.0, 0.5}},
      {"linear falling, steepest", 1, {1.0, -1.0}},
      {"cosleg linear", -1, {1.0, 0.5, 0.0}},
      {"cosleg quadratic", -1, {1.0, 0.3, 0.4}},
      {"cosleg, steep linear part", -1, {0.5, 0.45, 0.2}},
      {"cosleg, rising past a_0", -1, {0.5, 0.6, 0.3}},
      {"falling past a_0", 2, {0.5, -0.6, 0.3}},
      {"falling, order 5", 5, {1.0, -0.8, 0.5, -0.2, 0.1, 0.05}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> a = c.a;
    const std::vector<double> moments =
        c.order < 0 && c.a[2] == 0.0 ? std::vector<double>{c.a[0], c.a[1]} : c.a;
    expect_legendre_moments([&] { return c.order < 0 ? cosleg(a) : cslgnd(c.order, a); }, moments,
                            400000);
  }
}

// A forward peak up to l = 20 (the Legendre coefficients (2l + 1)/2 g^l of a Henyey-Greenstein
// distribution with g = 0.6, truncated): Legendre moments and a histogram of 40 bins.
TEST_F(LegendreSampling, ForwardPeakedSeries) {
  constexpr int lmax = 20, n = 300000, nbin = 40;
  std::vector<double> a(lmax + 1);
  for (int l = 0; l <= lmax; ++l) a[l] = (2 * l + 1) / 2.0 * std::pow(0.6, l);
  fl64in(77, 0, 0, 0);
  std::vector<double> work = a;
  expect_legendre_moments([&] { return cslgnd(lmax, work); }, a, n);

  std::vector<int> bins(nbin, 0);
  for (int k = 0; k < n; ++k) {
    const double mu = cslgnd(lmax, work);
    ++bins[std::min(nbin - 1, static_cast<int>((mu + 1.0) / 2.0 * nbin))];
  }
  // Probability of a bin from the integral of each P_l, (P_(l+1) - P_(l-1)) / (2l + 1).
  auto integral = [&](double mu) {
    const auto p = legendre(mu, lmax);
    double s = a[0] * mu;
    for (int l = 1; l <= lmax; ++l) s += a[l] * (p[l + 1] - p[l - 1]) / (2 * l + 1);
    return s / (2.0 * a[0]);
  };
  double chi2 = 0.0;
  for (int b = 0; b < nbin; ++b) {
    const double e = n * (integral(-1.0 + 2.0 * (b + 1) / nbin) - integral(-1.0 + 2.0 * b / nbin));
    chi2 += (bins[b] - e) * (bins[b] - e) / e;
  }
  EXPECT_LT(chi2, (nbin - 1) + 5.0 * std::sqrt(2.0 * (nbin - 1)));
}

// Where the series is negative no sample may fall.
TEST_F(LegendreSampling, NoSamplesWhereTheSeriesIsNegative) {
  fl64in(8, 0, 0, 0);
  const std::vector<double> cases[] = {
      {0.5, 1.2, 0.6},           // negative below mu = -0.195
      {0.5, -1.2, 0.6},          // negative above mu = 0.195
      {1.0, 0.0, 0.0, 0.0, 1.5}, // negative in two bands
  };
  for (const auto& c : cases) {
    std::vector<double> a = c;
    double lowest = 1.0;
    for (int k = 0; k < 200000; ++k) {
      const double mu = a.size() == 3 ? cosleg(a) : cslgnd(static_cast<int>(a.size()) - 1, a);
      lowest = std::min(lowest, series(a, mu));
    }
    EXPECT_GE(lowest, 0.0);
  }
}

TEST_F(LegendreSampling, UnusableSeriesStop) {
  struct Case {
    std::function<void()> call;
    const char* routine;
    const char* reason;
  } cases[] = {
      {[] {
         std::vector<double> a{0.0, 1.0, 1.0};
         cslgnd(2, a);
       },
       "CSLGND", "NON-POSITIVE A0"},
      {[] {
         std::vector<double> a{-1.0, 0.0, 1.0};
         cosleg(a);
       },
       "COSLEG", "NON-POSITIVE A0"},
      {[] {
         std::vector<double> a{1.0, 0.0};
         cslgnd(3, a);
       },
       "CSLGND", "TOO FEW COEFFICIENTS"},
      {[] {
         std::vector<double> a{1.0, 0.0};
         cosleg(a);
       },
       "COSLEG", "TOO FEW COEFFICIENTS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    testing::internal::CaptureStdout();
    const auto out = test::run(c.call);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.stopped);
    rt::close_all_units();
    EXPECT_EQ(slurp("fort.15"), test::abort_lines(c.routine, c.reason));
    std::filesystem::remove("fort.15");
    std::filesystem::remove("fort.11");
  }
}

} // namespace
} // namespace voran
