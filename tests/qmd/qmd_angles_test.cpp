// Scattering angles of the QMD generator's two-body collisions and the boost of table rows: the
// slope of the inelastic law, its cosine distribution against exp(A cos) in both forms, the
// share of low-energy nucleon collisions with their own law, the elastic slope, and trobo.
#include <cmath>

#include "qmd_channels_support.hpp"
#include "records/qmdtab.hpp"

namespace voran::test {
namespace {

using AnglesTest = ChannelTest;

// Cosines of angin in 20 bins against the density exp(A c) on [-1, 1].
void expect_exponential_cosines(float s, float pr, float prold, float a) {
  const int n = 40000, nb = 20;
  std::vector<int> obs(nb, 0);
  for (int k = 0; k < n; ++k) {
    float t1 = 0, c1 = 0;
    angin(s, pr, prold, 1, t1, c1);
    ASSERT_LE(std::fabs(c1), 1.0f);
    ASSERT_GE(t1, 0.0f);
    ASSERT_LE(t1, prtpar.pi2);
    int b = static_cast<int>((c1 + 1) / 2 * nb);
    obs[b < nb ? b : nb - 1]++;
  }
  const double aa = a * 2 * pr * prold;
  std::vector<double> prob(nb);
  const double norm = std::exp(aa) - std::exp(-aa);
  for (int b = 0; b < nb; ++b) {
    const double lo = -1 + 2.0 * b / nb, hi = lo + 2.0 / nb;
    prob[b] = (std::exp(aa * hi) - std::exp(aa * lo)) / norm;
  }
  int ndf = 0;
  const double c = chi2(obs, prob, ndf);
  ASSERT_GT(ndf, 0);
  EXPECT_LT(c, chi2_limit(ndf)) << "A = " << aa;
}

TEST_F(AnglesTest, InelasticCosinesFollowTheExponentialLawWithSlopeSixUpToTenGeV) {
  // Slope 6 at and below sqrt(s) = 10: A = 6 * 2 pr prold.
  expect_exponential_cosines(10.0f, 0.5f, 0.6f, 6.0f); // A = 3.6
  expect_exponential_cosines(3.0f, 1.0f, 1.2f, 6.0f);  // A = 14.4
  // Above 10 GeV the slope rises with ln s.
  const float s = 30.0f;
  const float a = 6 + 0.23f * (std::log(s * s) - 4.6051702f);
  expect_exponential_cosines(s, 0.8f, 0.9f, a);
}

TEST_F(AnglesTest, LargeProductsUseTheSquareRootFormNearForward) {
  // A = 6 * 2 * 2 * 2 = 48 > 35: cos = sqrt(1 + 2 ln z / A), whose density is A c e^{A(c^2-1)/2}.
  const float pr = 2, prold = 2;
  const double aa = 6.0 * 2 * pr * prold;
  const int n = 40000, nb = 20;
  std::vector<int> obs(nb, 0);
  for (int k = 0; k < n; ++k) {
    float t1 = 0, c1 = 0;
    angin(5.0f, pr, prold, 1, t1, c1);
    ASSERT_GE(c1, 0.0f);
    ASSERT_LE(c1, 1.0f);
    int b = static_cast<int>(c1 * nb);
    obs[b < nb ? b : nb - 1]++;
  }
  std::vector<double> prob(nb);
  for (int b = 0; b < nb; ++b) {
    const double lo = double(b) / nb, hi = lo + 1.0 / nb;
    prob[b] = std::exp(aa * (hi * hi - 1) / 2) - std::exp(aa * (lo * lo - 1) / 2);
  }
  int ndf = 0;
  {
    const double c2 = chi2(obs, prob, ndf);
    EXPECT_LT(c2, chi2_limit(ndf > 0 ? ndf : 1));
  }
}

TEST_F(AnglesTest, IsotropicOptionAndZeroMomentumGiveUniformCosines) {
  struct Case {
    int ida37;
    float prold;
  };
  for (const Case c : {Case{1, 0.7f}, Case{0, 0.0f}}) {
    parmbl.ida(37) = c.ida37;
    const int n = 20000, nb = 10;
    std::vector<int> obs(nb, 0);
    for (int k = 0; k < n; ++k) {
      float t1 = 0, c1 = 0;
      angin(2.5f, 0.7f, c.prold, 1, t1, c1);
      int b = static_cast<int>((c1 + 1) / 2 * nb);
      obs[b < nb ? b : nb - 1]++;
    }
    int ndf = 0;
    {
      const double c2 = chi2(obs, std::vector<double>(nb, 0.1), ndf);
      EXPECT_LT(c2, chi2_limit(ndf));
    }
  }
}

TEST_F(AnglesTest, LowEnergyNucleonLawAppliesToAShareFallingAsOneOverTSquared) {
  const float m = prtpar.emnuc;
  struct Case {
    float t, share;
  };
  for (const Case c : {Case{0.5f, 1.0f}, Case{2.0f, 0.25f}}) {
    const float srt = std::sqrt(4 * m * m + 2 * m * c.t);
    const int n = 8000;
    int used = 0;
    for (int k = 0; k < n; ++k) {
      int iang = -1;
      float c1 = 7, t1 = 7;
      angnp(iang, srt, c1, t1);
      if (iang == 1) {
        ++used;
        EXPECT_LE(std::fabs(c1), 1.0f);
      } else {
        EXPECT_EQ(c1, 7.0f); // left to the caller
      }
    }
    if (c.share == 1.0f) {
      EXPECT_EQ(used, n);
    } else {
      expect_binomial(used, n, c.share);
    }
  }
}

TEST_F(AnglesTest, LowEnergyNucleonCosinesFollowConstantPlusFourthPower) {
  const float m = prtpar.emnuc, t = 0.3f;
  const float srt = std::sqrt(4 * m * m + 2 * m * t);
  const double c = 0.04 / t, a5 = 1 - 0.02 / t; // density c + a5 x^4 of x = |cos|
  const int n = 30000, nb = 10;
  std::vector<int> obs(nb, 0);
  int forward = 0;
  for (int k = 0; k < n; ++k) {
    int iang = 0;
    float c1 = 0, t1 = 0;
    angnp(iang, srt, c1, t1);
    ASSERT_EQ(iang, 1);
    forward += c1 > 0;
    int b = static_cast<int>(std::fabs(c1) * nb);
    obs[b < nb ? b : nb - 1]++;
  }
  std::vector<double> prob(nb);
  const double norm = c + a5 / 5;
  for (int b = 0; b < nb; ++b) {
    const double lo = double(b) / nb, hi = lo + 1.0 / nb;
    prob[b] = (c * (hi - lo) + a5 / 5 * (std::pow(hi, 5) - std::pow(lo, 5))) / norm;
  }
  int ndf = 0;
  {
    const double c2 = chi2(obs, prob, ndf);
    EXPECT_LT(c2, chi2_limit(ndf));
  }
  expect_binomial(forward, n, 0.5);
}

TEST_F(AnglesTest, ElasticSlopeSwitchesFormAtPr095AndScalesWithTheCrossSection) {
  const float m = prtpar.emnuc;
  // Threshold form: 0 at threshold, towards 6 far above.
  EXPECT_FLOAT_EQ(slopet(1, 0.5f, 2.0f, 2.0f, 40), 0.0f);
  EXPECT_NEAR(slopet(1, 0.9f, 4.0f, 2.0f, 40), 6.0f, 1e-3f);
  // High-momentum form from the laboratory momentum of a nucleon pair.
  const float s2 = 4 * (0.95f * 0.95f + m * m);
  const float plab = std::sqrt((s2 - 4 * m * m) * s2) / (2 * m);
  const float hi = 9.2f + 0.27f * std::log(plab) - 5.7f / std::sqrt(plab);
  EXPECT_NEAR(slopet(2, 0.95f, 3.0f, 1.9f, 80), hi, 1e-5f);
  // Classes from 4 on scale with sig / 40.
  EXPECT_NEAR(slopet(4, 0.95f, 3.0f, 1.9f, 80), 2 * hi, 1e-5f);
}

TEST_F(AnglesTest, TroboBoostsAndRotatesTheChosenRowsOnly) {
  Bl4& r = bl4;
  const float m = 0.938f, beta = 0.6f;
  for (int i = 1; i <= 3; ++i) { r.p(0, i) = m, r.p(1, i) = r.p(2, i) = r.p(3, i) = 0; }
  trobo(1, 1, 2, 0, 0, 0, 0, beta);
  const float gamma = 1 / std::sqrt(1 - beta * beta);
  EXPECT_NEAR(r.p(3, 1), gamma * beta * m, 1e-6f);
  EXPECT_NEAR(r.p(0, 2), gamma * m, 1e-6f);
  EXPECT_FLOAT_EQ(r.p(3, 3), 0.0f); // outside the range
  // A rotation by the polar angle pi/2 at azimuth 0 turns z into x; positions with idec != 1.
  r.x(1, 5) = 0, r.x(2, 5) = 0, r.x(3, 5) = 2, r.x(0, 5) = 1;
  trobo(0, 5, 5, prtpar.pi / 2, 0, 0, 0, 0);
  EXPECT_NEAR(r.x(1, 5), 2.0f, 1e-6f);
  EXPECT_NEAR(r.x(3, 5), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(r.x(0, 5), 1.0f);
  // Zero angles and velocity change nothing; the mass shell survives a general boost.
  r.p(0, 7) = std::sqrt(m * m + 0.3f * 0.3f), r.p(1, 7) = 0.3f, r.p(2, 7) = r.p(3, 7) = 0;
  trobo(1, 7, 7, 0, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(r.p(1, 7), 0.3f);
  trobo(1, 7, 7, 0.4f, 1.1f, 0.2f, -0.3f, 0.5f);
  const float m2 =
      r.p(0, 7) * r.p(0, 7) - r.p(1, 7) * r.p(1, 7) - r.p(2, 7) * r.p(2, 7) - r.p(3, 7) * r.p(3, 7);
  EXPECT_NEAR(m2, m * m, 2e-5f);
}

TEST_F(AnglesTest, TroboRefusesRowsOutsideTheTableAndSpeedsOfLight) {
  Bl4& r = bl4;
  r.p(3, 1) = 5;
  const auto a = stopped([] { trobo(1, 0, 2, 0, 0, 0, 0, 0.5f); });
  EXPECT_NE(a.status, -1);
  EXPECT_NE(slurp("fort.15").find("reason stop"), std::string::npos);
  const auto b = stopped([] { trobo(1, 1, 1, 0, 0, 0.6f, 0.6f, 0.6f); });
  EXPECT_NE(b.status, -1);
  EXPECT_FLOAT_EQ(r.p(3, 1), 5.0f);
}

} // namespace
} // namespace voran::test
