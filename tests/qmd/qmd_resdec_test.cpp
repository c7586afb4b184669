// Resonance decays of the QMD generator: the channel shares of Deltas, the conservation of
// four-momentum, charge and baryon number in the decays of every family, the blocked strange
// channel, the placement of the products and the switch that keeps resonances stable.
#include <cmath>
#include <vector>

#include "qmd/qmd_evolve.hpp"
#include "qmd_decay_support.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

class QmdResdecTest : public QmdDecayTest {
protected:
  // Puts the resonance into slot 1 of a one-baryon cluster and decays it; false when the
  // decay did not happen.
  static bool decay(int it, int np, float em, float px = 0, float py = 0, float pz = 0) {
    cluster(1, 0, 40);
    place(1, it, np, em, px, py, pz);
    bl1.ityp(2) = 0;
    sveifo(1, 1);
    int lmes = 0, ntag = 0;
    resdec(1, lmes, ntag);
    return ntag == 0 && lmes == 2;
  }
};

TEST_F(QmdResdecTest, GroundDeltaChargeStatesFollowTheirIsospinShares) {
  // Delta0 -> n pi0 (2/3), p pi- (1/3); Delta- -> n pi- and Delta++ -> p pi+ only.
  const int n = 10000;
  std::vector<double> c(2, 0);
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(decay(4, 0, 1.232f));
    const int nuc = bl1.ityp(1), pio = bl1.ityp(2);
    ASSERT_TRUE((nuc == 1 && pio == 8) || (nuc == 2 && pio == 7)) << nuc << " " << pio;
    c[nuc - 1] += 1;
  }
  EXPECT_LT(chi2(c, {2, 1}), 10.8);
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(decay(3, 0, 1.25f));
    ASSERT_EQ(bl1.ityp(1), 1);
    ASSERT_EQ(bl1.ityp(2), 7);
    ASSERT_TRUE(decay(6, 1, 1.2f));
    ASSERT_EQ(bl1.ityp(1), 2);
    ASSERT_EQ(bl1.ityp(2), 9);
  }
  EXPECT_EQ(bl1.npidec(2), 0);
  EXPECT_FLOAT_EQ(bl4.em(1), prtpar.emnuc);
  EXPECT_FLOAT_EQ(bl4.em(2), prtpar.empion);
}

TEST_F(QmdResdecTest, DecaysConserveFourMomentumChargeAndBaryonNumber) {
  struct Case {
    int it, np;
    float em;
  } cases[] = {{5, 0, 1.3f},    {6, -1, 1.65f},    {4, -5, 1.95f},  {5, -9, 2.1f},
               {3, -102, 1.7f}, {10, 0, 1.3f},     {11, -1, 1.5f},  {10, -8, 1.75f},
               {11, -10, 2.2f}, {10, -4005, 1.8f}, {86, 57, 1.52f}, {86, -57, 1.52f},
               {87, 46, 1.9f},  {90, 69, 2.2f},    {89, 70, 2.4f},  {86, -63, 1.7f},
               {86, -41, 1.6f}, {86, 27, 1.3f},    {86, -19, 1.4f}, {87, 23, 1.5f}};
  for (const Case& c : cases) {
    for (int i = 0; i < 100; ++i) {
      const float px = 0.4f * (i % 3), pz = 1.5f - 0.03f * i;
      cluster(1, 0, 40);
      place(1, c.it, c.np, c.em, px, -0.2f, pz);
      const int q0 = charge3(1), b0 = baryon(1);
      const float p[4] = {bl4.p(0, 1), bl4.p(1, 1), bl4.p(2, 1), bl4.p(3, 1)};
      sveifo(1, 1);
      int lmes = 0, ntag = 0;
      resdec(1, lmes, ntag);
      ASSERT_FALSE(resampling.lresamp) << c.it << " " << c.np;
      ASSERT_EQ(ntag, 0);
      ASSERT_EQ(lmes, 2);
      ASSERT_EQ(charge3(1) + charge3(2), q0) << c.it << " " << c.np;
      ASSERT_EQ(baryon(1) + baryon(2), b0) << c.it << " " << c.np;
      for (int k = 0; k <= 3; ++k)
        ASSERT_NEAR(bl4.p(k, 1) + bl4.p(k, 2), p[k], 2e-4f * p[0]) << c.it << " " << c.np << k;
      // Both products on their mass shells (the first may be the off-shell nucleon).
      const auto m = [](int l) {
        const float e = bl4.p(0, l);
        return std::sqrt(std::max(0.0f, e * e - bl4.p(1, l) * bl4.p(1, l) -
                                            bl4.p(2, l) * bl4.p(2, l) - bl4.p(3, l) * bl4.p(3, l)));
      };
      ASSERT_NEAR(m(2), bl4.em(2), 2e-3f);
      ASSERT_LE(m(1), bl4.em(1) + 2e-3f);
      ASSERT_EQ(bl1.nrmes(1), 1);
      ASSERT_EQ(bl1.issn(2), 2);
      ASSERT_EQ(bl1.nprtcl, 2);
      // The second product starts within 0.3 fm (rest frame) of the decay point.
      ASSERT_LT(std::abs(bl4.x(1, 2)), 2.0f);
    }
  }
}

TEST_F(QmdResdecTest, BlockedStrangeChannelNeverGivesSigmaKaon) {
  // Delta+ level 5 at 1.95 GeV has a Sigma K share of a few per cent.
  int sk_open = 0, sk_blocked = 0;
  for (int i = 0; i < 3000; ++i) {
    ASSERT_TRUE(decay(5, -5, 1.95f));
    sk_open += bl1.ityp(1) == 15;
    ASSERT_TRUE(decay(5, -105, 1.95f));
    sk_blocked += bl1.ityp(1) == 15;
  }
  EXPECT_GT(sk_open, 20);
  EXPECT_EQ(sk_blocked, 0);
  // A forced channel below its threshold falls back to nucleon + pion.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(decay(5, -6005, 1.6f));
    ASSERT_NE(bl1.ityp(1), 15);
    ASSERT_TRUE(bl1.ityp(1) <= 2);
  }
}

TEST_F(QmdResdecTest, LightDeltaLevelsDecayToNucleonPion) {
  // Below the two-pion threshold every level goes to N pi; a Delta level 9 to N* pi gives an
  // N* of sub-code -5 near 1.68 GeV when there is room.
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(decay(5, -3, 1.2f));
    ASSERT_LE(bl1.ityp(1), 2);
    ASSERT_EQ(bl1.ityp(2) >= 7 && bl1.ityp(2) <= 9, true);
  }
  int nstar = 0;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(decay(5, -9, 2.3f));
    if (bl1.ityp(1) == 10 || bl1.ityp(1) == 11) {
      ++nstar;
      ASSERT_EQ(bl1.npidec(1), -5);
      ASSERT_GT(bl4.em(1), 1.077f);
    }
  }
  EXPECT_GT(nstar, 50);
}

TEST_F(QmdResdecTest, LambdaResonanceSharesItsSigmaPionCharges) {
  std::vector<double> c(3, 0);
  for (int i = 0; i < 9000; ++i) {
    ASSERT_TRUE(decay(86, 57, 1.52f));
    ASSERT_EQ(bl1.ityp(1), 15);
    c[bl1.npidec(1) + 1] += 1;
  }
  EXPECT_LT(chi2(c, {1, 1, 1}), 13.8);
}

TEST_F(QmdResdecTest, DecaysOffLeaveTheResonanceStable) {
  nlist2.switch_(19) = true;
  cluster(1, 0, 40);
  place(1, 5, 0, 1.3f, 0.1f, 0, 0.5f);
  int lmes = 0, ntag = 0;
  resdec(1, lmes, ntag);
  EXPECT_EQ(ntag, -1);
  EXPECT_EQ(lmes, 0);
  EXPECT_EQ(bl4.decay(1), 1.0e35f);
  EXPECT_EQ(bl1.ityp(1), 5);
  EXPECT_EQ(bl1.nprtcl, 1);
  EXPECT_EQ(bl1.nrmes(1), 0);
}

TEST_F(QmdResdecTest, FullClusterOpensANewOneAfterAllClusters) {
  cluster(1, 0, 1);
  bl1.nrclst = 1;
  place(1, 6, 0, 1.3f);
  sveifo(1, 1);
  int lmes = 0, ntag = 0;
  resdec(1, lmes, ntag);
  EXPECT_EQ(ntag, 0);
  EXPECT_EQ(lmes, 2);
  EXPECT_EQ(bl1.nrclst, 2);
  EXPECT_EQ(bl1.iclusz(2), 1);
  EXPECT_EQ(bl1.nrmes(2), 1);
  EXPECT_EQ(bl1.lmax, 2);
  // A new cluster that would reach the spectators stops the run.
  cluster(1, 0, 1);
  bl1.nspect = ntotma - 1;
  place(1, 6, 0, 1.3f);
  expect_errex_stop(
      [] {
        int lm = 0, nt = 0;
        resdec(1, lm, nt);
      },
      "particle number too large,abend in resdec");
}

TEST_F(QmdResdecTest, VersionReportOnceAndUnknownParticleStops) {
  iounits.ioflag = true;
  ASSERT_TRUE(decay(5, 0, 1.3f));
  ASSERT_TRUE(decay(5, 0, 1.3f));
  const auto lines = out();
  EXPECT_EQ(count_with(lines, "-8- r e s d e c  -- resonance decay               "), 1);
  EXPECT_EQ(count_with(lines, "-8- version devo 2.4 -- 22-nov-96    "), 1);
  iounits.ioflag = false;
  cluster(1, 0, 40);
  place(1, 99, 41, 0.938f);
  expect_errex_stop(
      [] {
        int lm = 0, nt = 0;
        resdec(1, lm, nt);
      },
      "unknown resonance in resdec");
}

} // namespace
} // namespace voran::test
