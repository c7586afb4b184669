// Levels and masses of excited hadrons in the QMD generator: the truncated Breit-Wigner of a
// level's mass, the spin-weighted level draw, the mass service by code and the level rule of
// string-break baryons.
#include <cmath>
#include <vector>

#include "qmd_decay_support.hpp"
#include "records/bresbk.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

using QmdLevelsTest = QmdDecayTest;

// Share of the Cauchy law of pole m0 and width g in [a, b] (unnormalised).
double cauchy(double m0, double g, double a, double b) {
  return std::atan(2 * (b - m0) / g) - std::atan(2 * (a - m0) / g);
}

TEST_F(QmdLevelsTest, BaryonMassFollowsTheCutCauchyLaw) {
  // Delta level 1: pole 1.6, width 0.25, from max(1.079, 1.6 - 0.5) = 1.1 to 2.8 GeV.
  const int n = 20000, nb = 17;
  const double lo = 1.1, hi = 2.8;
  std::vector<double> counts(nb, 0), w(nb, 0);
  for (int i = 0; i < n; ++i) {
    float m = 0;
    ASSERT_EQ(kresb(0, 1, 1, 1, 62, m), 1);
    ASSERT_GE(m, lo - 1e-5);
    ASSERT_LE(m, hi + 1e-5);
    counts[std::min(nb - 1, int((m - lo) / (hi - lo) * nb))] += 1;
  }
  for (int b = 0; b < nb; ++b)
    w[b] = cauchy(1.6, 0.25, lo + (hi - lo) * b / nb, lo + (hi - lo) * (b + 1) / nb);
  EXPECT_LT(chi2(counts, w), 39.3); // p = 0.001, 16 degrees of freedom
}

TEST_F(QmdLevelsTest, LevelsAreDrawnByTheirSpinStates) {
  // Nucleon levels 0..3 carry 2J+1 = 2, 2, 4, 2 states.
  const int n = 20000;
  std::vector<double> c(4, 0);
  for (int i = 0; i < n; ++i) {
    float m = 0;
    const int l = kresb(0, 2, 0, 3, 41, m);
    ASSERT_GE(l, 0);
    ASSERT_LE(l, 3);
    c[l] += 1;
    if (l == 0) { ASSERT_FLOAT_EQ(m, ulmass(1, 41)); }
  }
  EXPECT_LT(chi2(c, {2, 2, 4, 2}), 16.3);
  // A vector family never gives its absent odd levels; asked for one alone it gives up.
  for (int i = 0; i < 200; ++i) {
    int idn = 5, kf = 27;
    float m = 0;
    const int l = kresm(1, 0, idn, 0, 2, kf, m);
    ASSERT_TRUE(l == 0 || l == 2);
    if (l == 2) { ASSERT_GE(m, 0.69f); }
  }
  expect_errex_stop(
      [] {
        int idn = 5, kf = 27;
        float m = 0;
        kresm(1, 0, idn, 1, 1, kf, m);
      },
      "kresm abort: itry>100");
}

TEST_F(QmdLevelsTest, IsoscalarMixingSwapsPartnersWithTheMixingAngle) {
  // Level 0 of the omega/phi pair: angle 41 degrees, swap probability 0.66667(sin t -
  // cos t / sqrt 2)^2.
  const double t = 41.0 / 180.0 * 3.14159274;
  const double p = 0.66667 * std::pow(std::sin(t) - std::cos(t) / std::sqrt(2.0), 2);
  const int n = 20000;
  int swapped = 0;
  for (int i = 0; i < n; ++i) {
    int idn = 6, kf = 34;
    float m = 0;
    const int l = kresm(0, 0, idn, 0, 0, kf, m);
    ASSERT_EQ(l, 0);
    if (kf == 35) {
      ++swapped;
      ASSERT_EQ(idn, 7);
    } else {
      ASSERT_EQ(kf, 34);
      ASSERT_EQ(idn, 6);
    }
  }
  EXPECT_NEAR(swapped, n * p, 4 * std::sqrt(n * p * (1 - p)));
}

TEST_F(QmdLevelsTest, MassServiceTakesTheLevelFromTheHundreds) {
  // Code 166: level 1 of the Sigma(1385) family whatever the level argument says.
  fl64in(99, 1, 0, 0);
  std::vector<float> a, b;
  for (int i = 0; i < 50; ++i) a.push_back(getms4(0, 166, 0, -1.0f));
  fl64in(99, 1, 0, 0);
  for (int i = 0; i < 50; ++i) b.push_back(getms4(7, 166, 0, -1.0f));
  EXPECT_EQ(a, b);
  for (float m : a) {
    EXPECT_GE(m, 1.34f);
    EXPECT_LE(m, 2.8f);
  }
  // Level 0 is the table mass; an upper limit below it finds nothing.
  EXPECT_FLOAT_EQ(getmas(0, 41, 1, -1.0f), ulmass(1, 41));
  EXPECT_EQ(getmas(0, 41, 1, 0.5f), -1000.0f);
  // The mass-dependent correction keeps every mass in range.
  for (int i = 0; i < 200; ++i) {
    const float m = getms4(2, 62, 1, 2.0f);
    ASSERT_GE(m, 1.079f);
    ASSERT_LT(m, 2.0f);
  }
}

TEST_F(QmdLevelsTest, StringBreakBaryonLevels) {
  const int n = 10000;
  int excited = 0, lam2 = 0;
  for (int i = 0; i < n; ++i) {
    int kf = 41;
    float m = 0;
    const int l = mlt810(kf, m);
    ASSERT_TRUE(l == 0 || l == 1);
    excited += l == 1;
    if (l == 1) { ASSERT_GE(m, 1.079f); }
    kf = 57;
    const int ll = mlt810(kf, m);
    ASSERT_TRUE(ll == 0 || ll == 2);
    lam2 += ll == 2;
  }
  EXPECT_NEAR(excited, n / 2, 4 * std::sqrt(n / 4.0));
  EXPECT_NEAR(lam2, n / 2, 4 * std::sqrt(n / 4.0));
  // A Sigma(1385) not kept: the neutral one becomes a level-1 Lambda, the others are rejected.
  ludat1.par(78) = 0.0f;
  int kf = 66;
  float m = -5;
  EXPECT_EQ(mlt810(kf, m), 1);
  EXPECT_EQ(kf, 57);
  EXPECT_GE(m, 1.34f);
  kf = -66;
  m = -5;
  EXPECT_EQ(mlt810(kf, m), -1);
  EXPECT_EQ(m, -5.0f);
  kf = 65;
  EXPECT_EQ(mlt810(kf, m), -1);
  // Kept with par(78) = 1: level 0 and the string package's mass of the Sigma(1385)-.
  ludat1.par(78) = 1.0f;
  kf = 67;
  EXPECT_EQ(mlt810(kf, m), 0);
  EXPECT_EQ(kf, 67);
  EXPECT_NEAR(m, 1.387f, 0.1f);
}

} // namespace
} // namespace voran::test
