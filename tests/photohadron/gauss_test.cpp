// Gauss-Legendre quadrature: the stored rules and their index table, exactness to degree
// 2n - 1, composite and midpoint rules, oriented intervals and the empty and invalid cases.
#include <cmath>
#include <vector>

#include "cross_section_support.hpp"
#include "photohadron/flux_gauss_data.hpp"

namespace voran::test {
namespace {

using GaussTest = CrossSectionTest;

const int kStored[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                       14, 15, 16, 20, 24, 32, 40, 48, 64, 80, 96};

TEST_F(GaussTest, IndexTableGivesTheFirstEntryOfEveryStoredRule) {
  wkt_gaudat();
  struct Entry {
    int n, first;
  };
  const Entry table[] = {{2, 1},    {3, 2},    {4, 4},    {5, 6},    {6, 9},   {7, 12},
                         {8, 16},   {9, 20},   {10, 25},  {11, 30},  {12, 36}, {13, 42},
                         {14, 49},  {15, 56},  {16, 64},  {20, 72},  {24, 82}, {32, 94},
                         {40, 110}, {48, 130}, {64, 154}, {80, 186}, {96, 226}};
  for (const Entry& e : table) EXPECT_EQ(pogdat.ktab(e.n), e.first) << e.n;
  EXPECT_EQ(pogdat.ktab(1), 0);
  // Each rule starts with its largest abscissa; the 96-point rule fills the table to the end.
  for (const Entry& e : table) {
    const int k = pogdat.ktab(e.n);
    EXPECT_GT(pogdat.x(k), 0.5) << e.n;
    if (k > 1) { EXPECT_LT(pogdat.x(k - 1), pogdat.x(k)) << e.n; }
  }
  EXPECT_GT(pogdat.x(273), 0.0);
  EXPECT_LT(pogdat.x(273), 0.02);
}

TEST_F(GaussTest, TwoAndThreePointRulesHoldTheirFifteenDigitValues) {
  double z[3], w[3];
  wkt_gauset(-1, 1, 2, z, w);
  EXPECT_EQ(z[0], -0.577350269189626);
  EXPECT_EQ(z[1], 0.577350269189626);
  EXPECT_EQ(w[0], 1.0);
  EXPECT_EQ(w[1], 1.0);
  wkt_gauset(-1, 1, 3, z, w);
  EXPECT_EQ(z[0], -0.774596669241483);
  EXPECT_EQ(z[1], 0.0);
  EXPECT_EQ(z[2], 0.774596669241483);
  EXPECT_EQ(w[0], 0.555555555555556);
  EXPECT_EQ(w[1], 0.888888888888889);
  EXPECT_EQ(w[2], 0.555555555555556);
}

TEST_F(GaussTest, EveryStoredRuleIsExactToDegreeTwoNMinusOneAndNotBeyond) {
  const double a = 0.3, b = 2.1;
  for (int n : kStored) {
    std::vector<double> z(n), w(n);
    wkt_gauset(a, b, n, z.data(), w.data());
    for (int i = 1; i < n; ++i) ASSERT_LT(z[i - 1], z[i]) << n;
    // Moments about the centre keep the rounding small for the high degrees.
    const double c = 0.5 * (a + b), h = 0.5 * (b - a);
    for (int m = 0; m <= 2 * n - 1; ++m) {
      double sum = 0;
      for (int i = 0; i < n; ++i) sum += w[i] * std::pow((z[i] - c) / h, m);
      const double exact = m % 2 == 1 ? 0.0 : 2.0 / (m + 1);
      EXPECT_NEAR(sum / h, exact, 2e-13) << n << " degree " << m;
    }
    if (n <= 10) {
      double sum = 0;
      for (int i = 0; i < n; ++i) sum += w[i] * std::pow((z[i] - c) / h, 2 * n);
      EXPECT_GT(std::abs(sum / h - 2.0 / (2 * n + 1)), 1e-6) << n;
    }
  }
}

// The double-precision rules of the heavy-ion fluxes: 2 to 64 points over [-1, 1], increasing,
// exact to degree 2n - 1 and not beyond.
TEST_F(GaussTest, FluxRulesAreExactToDegreeTwoNMinusOneAndNotBeyond) {
  int pos = 0;
  for (int n = 2; n <= 64; n *= 2) {
    for (int i = 1; i < n; ++i)
      ASSERT_LT(flux_gauss_abscissae[pos + i - 1], flux_gauss_abscissae[pos + i]) << n;
    for (int m = 0; m <= 2 * n; ++m) {
      double sum = 0;
      for (int i = 0; i < n; ++i)
        sum += flux_gauss_weights[pos + i] * std::pow(flux_gauss_abscissae[pos + i], m);
      const double exact = m % 2 == 1 ? 0.0 : 2.0 / (m + 1);
      if (m < 2 * n)
        EXPECT_NEAR(sum, exact, 1e-14) << n << " degree " << m;
      else if (n <= 8)
        EXPECT_GT(std::abs(sum - exact), 1e-6) << n;
    }
    pos += n;
  }
  EXPECT_EQ(pos, 126);
}

TEST_F(GaussTest, OtherPointNumbersTakeMidpointsOrCompositeRules) {
  double z[17], w[17];
  wkt_gauset(1.0, 4.4, 17, z, w);
  for (int i = 0; i < 17; ++i) {
    EXPECT_NEAR(z[i], 1.0 + (i + 0.5) * 0.2, 1e-14);
    EXPECT_NEAR(w[i], 0.2, 1e-15);
  }
  std::vector<double> z2(192), w2(192), za(96), wa(96), zb(96), wb(96);
  wkt_gauset(-2.0, 6.0, 192, z2.data(), w2.data());
  wkt_gauset(-2.0, 2.0, 96, za.data(), wa.data());
  wkt_gauset(2.0, 6.0, 96, zb.data(), wb.data());
  for (int i = 0; i < 96; ++i) {
    EXPECT_NEAR(z2[i], za[i], 1e-14);
    EXPECT_NEAR(w2[i], wa[i], 1e-15);
    EXPECT_NEAR(z2[96 + i], zb[i], 1e-14);
    EXPECT_NEAR(w2[96 + i], wb[i], 1e-15);
  }
  wkt_gauset(2.0, 5.0, 1, z, w);
  EXPECT_EQ(z[0], 3.5);
  EXPECT_EQ(w[0], 3.0);
}

TEST_F(GaussTest, ReversedIntervalGivesDescendingPointsAndNegativeWeights) {
  double z[8], w[8];
  wkt_gauset(3.0, 1.0, 8, z, w);
  double sum = 0;
  for (int i = 0; i < 8; ++i) {
    EXPECT_LT(w[i], 0.0);
    if (i > 0) { EXPECT_GT(z[i - 1], z[i]); }
    sum += w[i] * z[i] * z[i];
  }
  EXPECT_NEAR(sum, (1.0 - 27.0) / 3.0, 1e-12); // integral of x^2 from 3 down to 1
}

TEST_F(GaussTest, NoPointsWriteNothingAndANegativeCountStops) {
  double z[2] = {7, 7}, w[2] = {9, 9};
  wkt_gauset(0, 1, 0, z, w);
  EXPECT_EQ(z[0], 7);
  EXPECT_EQ(w[0], 9);
  bool fatal = false;
  int status = 0;
  poinou.lpri = 5;
  auto out = printed([&] { wkt_gauset(0, 1, -4, z, w); }, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(count_containing(out, "WKT_GAUSET"), 1);
  EXPECT_EQ(z[0], 7);
}

} // namespace
} // namespace voran::test
