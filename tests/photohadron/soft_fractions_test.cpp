// Soft momentum fractions of both sides of a sub-collision: every side's fractions add up to what
// the side has left, the chain ends keep the smallest product of fractions, and requests beyond
// the tables or without room are refused.
#include "partons_support.hpp"

namespace voran::test {
namespace {

struct SoftFractionsTest : PartonsTest {
  int jm1 = 0, jm2 = 0;
  void SetUp() override {
    PartonsTest::SetUp();
    popcms.ecmp = 200.0;
    pogcms.ecm = 200.0;
    pockin.as = (1.0 / 200.0) * (1.0 / 200.0);
    pocut1.xsomin = 1e-4;
    pocut1.psomin = 0.5;
    jm1 = add_moving(2212, 0.938, 100);
    jm2 = add_moving(2212, 0.938, -100);
  }
};

TEST_F(SoftFractionsTest, EachSideSumsToWhatItHasLeftAndChainEndsKeepTheirSmallestProduct) {
  struct Case {
    int mspar1, mspar2, ival1, ival2, method;
    double xsum1, xsum2;
  };
  const Case cases[] = {
      {3, 3, 0, 0, 3, 0.0, 0.0},  {4, 2, 0, 0, 3, 0.1, 0.05}, {2, 4, 0, 0, 3, 0.0, 0.2},
      {2, 2, 0, 0, 3, 0.3, 0.0},  {1, 1, 0, 0, 3, 0.2, 0.1},  {5, 1, 1, 0, 3, 0.1, 0.0},
      {3, 3, 0, 0, 0, 0.05, 0.0}, {4, 4, 0, 1, 1, 0.0, 0.1},  {6, 6, 0, 0, 0, 0.0, 0.0},
      {4, 2, 0, 0, 2, 0.1, 0.1},  {1, 1, 0, 0, 0, 0.0, 0.0},  {3, 1, 0, 0, 1, 0.2, 0.2},
  };
  for (const Case& c : cases) {
    pomdls.ipamdl(14) = c.method;
    int accepted = 0;
    for (int rep = 0; rep < 200; ++rep) {
      int m1 = c.mspar1, m2 = c.mspar2, irej = -1;
      double xs1 = c.xsum1, xs2 = c.xsum2;
      double x1[50] = {}, x2[50] = {};
      wkt_softxx(jm1, jm2, m1, m2, c.ival1, c.ival2, 1, 1, xs1, xs2, 0.9, 0.9, x1, x2, irej);
      if (irej != 0) {
        EXPECT_EQ(xs1, c.xsum1);
        EXPECT_EQ(xs2, c.xsum2);
        continue;
      }
      ++accepted;
      ASSERT_GE(m1, 1);
      ASSERT_GE(m2, 1);
      double s1 = 0, s2 = 0;
      for (int i = 0; i < m1; ++i) {
        EXPECT_GT(x1[i], 0.0);
        s1 += x1[i];
      }
      for (int i = 0; i < m2; ++i) {
        EXPECT_GT(x2[i], 0.0);
        s2 += x2[i];
      }
      EXPECT_NEAR(s1, 1.0 - c.xsum1, 1e-12) << c.mspar1 << " " << c.mspar2 << " " << c.method;
      EXPECT_NEAR(s2, 1.0 - c.xsum2, 1e-12) << c.mspar1 << " " << c.mspar2 << " " << c.method;
      // What is returned as used is everything but parton 1.
      EXPECT_NEAR(xs1, 1.0 - x1[0], 1e-12);
      EXPECT_NEAR(xs2, 1.0 - x2[0], 1e-12);
      for (int i = 0; i < std::min(m1, m2); ++i)
        EXPECT_GE(x1[i] * x2[i], pockin.as * (1 - 1e-12)) << "pair " << i + 1;
    }
    EXPECT_GT(accepted, 100) << c.mspar1 << " " << c.mspar2 << " " << c.method;
  }
}

TEST_F(SoftFractionsTest, MoreThanFiftyPartonsAreRefusedWithoutCounting) {
  poinou.lpri = 5;
  int m1 = 51, m2 = 3, irej = 0;
  double xs1 = 0.1, xs2 = 0.2, x1[60] = {}, x2[60] = {};
  const auto out =
      printed([&] { wkt_softxx(jm1, jm2, m1, m2, 0, 0, 1, 1, xs1, xs2, 0.9, 0.9, x1, x2, irej); });
  EXPECT_EQ(irej, 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], " WKT_SOFTXX: no space left in local fields XPOT1/2 (MSMAX,MAXPOT):  51  50");
  EXPECT_EQ(poloop.ifail(41) + poloop.ifail(42), 0);
  EXPECT_EQ(m1, 51);
  EXPECT_EQ(xs1, 0.1);
}

TEST_F(SoftFractionsTest, LowerLimitsBeyondTheRoomRejectAndCountOnce) {
  // At 3 GeV a diquark needs 2*0.8/3 of the side and the quark 2*0.3/3; with 0.5 already used
  // nothing is left for them.
  popcms.ecmp = 3.0;
  int m1 = 2, m2 = 2, irej = 0;
  double xs1 = 0.5, xs2 = 0.0, x1[50] = {}, x2[50] = {};
  wkt_softxx(jm1, jm2, m1, m2, 0, 0, 1, 1, xs1, xs2, 0.9, 0.9, x1, x2, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(poloop.ifail(42), 1);
  EXPECT_EQ(poloop.ifail(41), 0);
  EXPECT_EQ(xs1, 0.5);
  EXPECT_EQ(m1, 2);
}

TEST_F(SoftFractionsTest, ABetaSplitWithoutAttemptsRejectsAndCountsAFailedMethod) {
  pomdls.ipamdl(182) = 0;
  int m1 = 2, m2 = 2, irej = 0;
  double xs1 = 0.0, xs2 = 0.0, x1[50] = {}, x2[50] = {};
  wkt_softxx(jm1, jm2, m1, m2, 0, 0, 1, 1, xs1, xs2, 0.9, 0.9, x1, x2, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(poloop.ifail(41), 1);
}

TEST_F(SoftFractionsTest, ValencePairOfTwoPartonsFollowsItsBetaDensity) {
  // Two partons per side without limits: parton 1 of a meson side takes z of 1 - XSUM with
  // density z^p1 (1-z)^p2 (here p1 = p2 = 0: uniform); chi-square over 10 bins.
  pockin.as = 0.0;
  pocut1.xsomin = 0.0;
  for (int k : {54, 55, 62, 63, 157, 158}) pomdls.parmdl(k) = 0.0;
  const int m1p = add_moving(211, 0.1396, 100), m2p = add_moving(-211, 0.1396, -100);
  const int n = 20000, nb = 10;
  std::vector<long> bins(nb, 0);
  for (int i = 0; i < n; ++i) {
    int m1 = 2, m2 = 2, irej = 0;
    double xs1 = 0.2, xs2 = 0.0, x1[50] = {}, x2[50] = {};
    wkt_softxx(m1p, m2p, m1, m2, 0, 0, 1, 1, xs1, xs2, 1.0, 1.0, x1, x2, irej);
    ASSERT_EQ(irej, 0);
    const double z = x1[0] / 0.8;
    ++bins[std::min(nb - 1, static_cast<int>(z * nb))];
  }
  EXPECT_LT(chi_square(bins, std::vector<double>(nb, 1.0)), 27.9); // 9 d.o.f., 0.1 %
}

TEST_F(SoftFractionsTest, ExhaustedAttemptsFallBackToTheSmallestNumberOfChains) {
  // No attempt allowed: the draws fall back to the smallest acceptable number of chains at once.
  pomdls.ipamdl(14) = 2;
  pomdls.ipamdl(180) = 1;
  struct Case {
    int mspar1, mspar2, msm, expect1, expect2, irej;
  };
  // Down to one chain: one parton per side holds all that is left; a gap below 2 gives up.
  for (const Case c : {Case{5, 5, 1, 1, 1, 0}, Case{5, 3, 1, 1, 1, 0}, Case{3, 3, 2, 3, 3, 1}}) {
    int m1 = c.mspar1, m2 = c.mspar2, irej = -1;
    double xs1 = 0.1, xs2 = 0.3, x1[50] = {}, x2[50] = {};
    wkt_softxx(jm1, jm2, m1, m2, 0, 0, c.msm, c.msm, xs1, xs2, 0.9, 0.9, x1, x2, irej);
    EXPECT_EQ(irej, c.irej) << c.mspar1 << " " << c.mspar2;
    EXPECT_EQ(m1, c.expect1);
    EXPECT_EQ(m2, c.expect2);
    if (irej == 0) {
      EXPECT_NEAR(x1[0], 0.9, 1e-15);
      EXPECT_NEAR(x2[0], 0.7, 1e-15);
      EXPECT_NEAR(xs1, 0.1, 1e-15);
    }
  }
  // An unknown method stops the run.
  pomdls.ipamdl(14) = 4;
  poinou.lpri = 5;
  bool fatal = false;
  const auto out = printed(
      [&] {
        int m1 = 3, m2 = 3, irej = 0;
        double xs1 = 0, xs2 = 0, x1[50] = {}, x2[50] = {};
        wkt_softxx(jm1, jm2, m1, m2, 0, 0, 1, 1, xs1, xs2, 0.9, 0.9, x1, x2, irej);
      },
      &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_SOFTXX:ERROR: unsupported IPAMDL(14)"), 1);
}

} // namespace
} // namespace voran::test
