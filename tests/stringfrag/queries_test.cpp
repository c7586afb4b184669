// Record and particle queries, charges and masses.
#include <cmath>
#include <numbers>

#include "stringfrag_support.hpp"

namespace voran {
namespace {

using test::StringfragTest;

void put_row(int i, int status, int kf, double px, double py, double pz, double m) {
  pyjets.k(i, 1) = status;
  pyjets.k(i, 2) = kf;
  pyjets.p(i, 1) = px;
  pyjets.p(i, 2) = py;
  pyjets.p(i, 3) = pz;
  pyjets.p(i, 5) = m;
  pyjets.p(i, 4) = std::sqrt(px * px + py * py + pz * pz + m * m);
}

TEST_F(StringfragTest, Charges) {
  const int cases[][2] = {{2, 2},     {-1, 1},   {2101, 1}, {211, 3},
                          {-211, -3}, {2212, 3}, {22, 0},   {7777777, 0}};
  for (auto& c : cases) EXPECT_EQ(pychge(c[0]), c[1]) << c[0];
}

TEST_F(StringfragTest, IntegerQueries) {
  const int codes[] = {421, 411, 321, 211, 2212, 5, -421, 11};
  const int flavour[] = {4, 4, -3, 2, 2, 5, -4, 0};
  pyjets.n = 8;
  for (int i = 1; i <= 8; ++i) put_row(i, 1, codes[i - 1], 0, 0, 1, 0.1);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(pyk(i, 13), flavour[i - 1]) << codes[i - 1];
  pyjets.k(8, 1) = 11;
  EXPECT_EQ(pyk(0, 1), 8);
  EXPECT_EQ(pyk(0, 2), 7);
  EXPECT_EQ(pyk(0, 3), 0);
  EXPECT_EQ(pyk(0, 6), 0 + 3 + 3 + 3 + 3 - 1 + 0); // existing rows only
  EXPECT_EQ(pyk(8, 7), 0);
  EXPECT_EQ(pyk(1, 7), 1);
  EXPECT_EQ(pyk(6, 9), 5);
  EXPECT_EQ(pyk(6, 10), 0);
  EXPECT_EQ(pyk(3, 12), 0);
  EXPECT_EQ(pyk(6, 12), 1);
  EXPECT_EQ(pyk(-1, 1), 0);
  EXPECT_EQ(pyk(4001, 1), 0);
  EXPECT_EQ(pyk(1, 0), 0);
  // A decayed particle with products in rows 10..12.
  pyjets.k(9, 5) = 77;
  EXPECT_EQ(pyk(9, 5), 77); // rows above N read as they stand
  pyjets.k(1, 1) = 11;
  pyjets.k(1, 4) = 10;
  pyjets.k(1, 5) = 12;
  EXPECT_EQ(pyk(1, 18), 3);
  // Ancestry: 3 -> 2 -> 1, the oldest ancestor row 1.
  pyjets.k(3, 3) = 2;
  pyjets.k(2, 3) = 1;
  EXPECT_EQ(pyk(3, 14), 3);
  EXPECT_EQ(pyk(3, 15), 1);
  // Colour-flow words are decoded only for partons with colour flow.
  pyjets.k(6, 1) = 3;
  pyjets.k(6, 4) = 10000 * 7 + 3;
  pyjets.k(6, 5) = 2 * 10000 * 10000 + 10000 * 5;
  EXPECT_EQ(pyk(6, 19), 7);
  EXPECT_EQ(pyk(6, 21), 3);
  EXPECT_EQ(pyk(6, 20), 5);
  EXPECT_EQ(pyk(5, 19), 0);
}

TEST_F(StringfragTest, RankWalkEndingWithoutMotherIsZero) {
  pyjets.n = 2;
  put_row(1, 11, 223, 0, 0, 1, 0.78);
  put_row(2, 1, 211, 0, 0, 1, 0.14);
  pyjets.k(2, 3) = 1; // mother is a hadron without a mother of its own
  EXPECT_EQ(pyk(2, 16), 0);
}

TEST_F(StringfragTest, RealQueriesAndRapidityLimits) {
  pyjets.n = 3;
  put_row(1, 1, 211, 0, 0, 1, 0);
  put_row(2, 1, 211, 0, 0, -1, 0);
  put_row(3, 1, 22, 0, 0, 1e30, 0);
  EXPECT_NEAR(pyp(1, 19), 23.719, 5e-4);
  EXPECT_NEAR(pyp(1, 19), std::log(2e10), 1e-9);
  EXPECT_NEAR(pyp(2, 19), -23.719, 5e-4);
  EXPECT_NEAR(pyp(3, 19), std::log(1e20), 1e-9);
  EXPECT_LE(std::abs(pyp(3, 19)), 46.0517 + 1e-4);
  pyjets.p(1, 3) = 0;
  pyjets.p(1, 4) = 0.5;
  EXPECT_EQ(pyp(1, 13), 0);
  put_row(1, 1, 211, 3, 4, 12, 0.13957);
  EXPECT_DOUBLE_EQ(pyp(1, 10), 5);
  EXPECT_DOUBLE_EQ(pyp(1, 8), 13);
  EXPECT_DOUBLE_EQ(pyp(1, 6), 1);
  EXPECT_NEAR(pyp(1, 16), std::atan2(4.0, 3.0) * 180 / std::numbers::pi, 1e-12);
  EXPECT_EQ(pyp(1, 26), 0);
}

TEST_F(StringfragTest, Angles) {
  const double pi = std::numbers::pi;
  EXPECT_DOUBLE_EQ(pyangl(-1, 0), pi);
  EXPECT_NEAR(pyangl(-1, -0.001), -3.14059, 1e-5);
  EXPECT_DOUBLE_EQ(pyangl(0, -1), -pi / 2);
  EXPECT_EQ(pyangl(0, 0), 0);
  for (double a = -3.1; a < 3.14; a += 0.1)
    EXPECT_NEAR(pyangl(2 * std::cos(a), 2 * std::sin(a)), a, 1e-12);
}

TEST_F(StringfragTest, ConstituentCurrentAndTableMasses) {
  pydat1.mstj(93) = 1;
  EXPECT_DOUBLE_EQ(pymass(2101), 0.65);
  EXPECT_EQ(pydat1.mstj(93), 0);
  EXPECT_EQ(pymass(2101), 0.57933);
  pydat1.mstj(93) = 2;
  EXPECT_DOUBLE_EQ(pymass(3), 0.3);
  pydat1.mstj(93) = 2;
  EXPECT_DOUBLE_EQ(pymass(2101), 0.57933 - 0.1 - 2 * 0.11 / 3);
  pydat1.mstj(93) = 1;
  EXPECT_EQ(pymass(7777777), 0);
  EXPECT_EQ(pydat1.mstj(93), 0);
  EXPECT_EQ(pymass(2212), 0.93827);
}

// Smeared rho0 masses (Breit-Wigner in m truncated at m0 +- 0.4) against their density.
TEST_F(StringfragTest, SmearedMassesFollowTruncatedBreitWigner) {
  const double m0 = 0.7685, g = 0.151, d = 0.4;
  const int nbin = 20, n = 40000;
  std::vector<double> obs(nbin, 0.0), expct(nbin, 0.0);
  auto cdf = [&](double m) { return std::atan(2 * (m - m0) / g); };
  const double norm = cdf(m0 + d) - cdf(m0 - d);
  for (int b = 0; b < nbin; ++b) {
    const double lo = m0 - d + 2 * d * b / nbin, hi = lo + 2 * d / nbin;
    expct[b] = n * (cdf(hi) - cdf(lo)) / norm;
  }
  for (int i = 0; i < n; ++i) {
    const double m = pymass(113);
    ASSERT_GE(m, m0 - d);
    ASSERT_LE(m, m0 + d);
    obs[std::min(nbin - 1, static_cast<int>((m - m0 + d) / (2 * d) * nbin))] += 1;
  }
  double chi2 = 0;
  for (int b = 0; b < nbin; ++b) chi2 += (obs[b] - expct[b]) * (obs[b] - expct[b]) / expct[b];
  EXPECT_LT(chi2, 45.3); // 19 degrees of freedom, p = 0.001
  // Masses of particles without width are not smeared.
  EXPECT_EQ(pymass(211), 0.13957);
}

TEST_F(StringfragTest, RandomNumbersInOpenInterval) {
  for (int i = 0; i < 10000; ++i) {
    const double r = pyr(0);
    ASSERT_GT(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  int idati[6] = {1, 2, 3, 4, 5, 6};
  pytime(idati);
  for (int v : idati) EXPECT_EQ(v, 0);
}

} // namespace
} // namespace voran
