// Independent fragmentation of one jet: the azimuth routine against the two-argument arctangent,
// light-cone momentum shared along the jet's own direction, the removal of backward hadrons, the
// energy retry of a too-soft jet, the leading quark of a diquark jet and the full record.
#include <gtest/gtest.h>

#include <cmath>

#include "oldstring_support.hpp"
#include "records/qmdrun.hpp"

namespace voran {
namespace {

struct IndependentTest : test::OldstringTest {
  void SetUp() override {
    test::OldstringTest::SetUp();
    resampling = Resampling();
  }
};

// A massless jet of code kf and energy e along the direction (the, phi) on line ip.
void jet(int ip, int kf, float e, float the, float phi) {
  lujets.k(ip, 1) = 0;
  lujets.k(ip, 2) = kf;
  lujets.plund(ip, 1) = e * std::sin(the) * std::cos(phi);
  lujets.plund(ip, 2) = e * std::sin(the) * std::sin(phi);
  lujets.plund(ip, 3) = e * std::cos(the);
  lujets.plund(ip, 4) = e;
  lujets.plund(ip, 5) = 0;
  lujets.nlund = std::max(lujets.nlund, ip);
}

// Momentum of hadron h along the unit vector n.
float along(int h, const float n[3]) {
  return lujets.plund(h, 1) * n[0] + lujets.plund(h, 2) * n[1] + lujets.plund(h, 3) * n[2];
}

TEST_F(IndependentTest, AzimuthAgreesWithTheArctangentOnBothBranches) {
  for (int a = -179; a <= 180; a += 7) {
    const double phi = a * M_PI / 180;
    const float x = float(2.5 * std::cos(phi)), y = float(2.5 * std::sin(phi));
    EXPECT_NEAR(ulangl(x, y), std::atan2(y, x), 2e-6) << a;
  }
  EXPECT_EQ(ulangl(0.0f, 0.0f), 0.0f);
  EXPECT_NEAR(ulangl(-1.0f, 0.0f), ludat1.par(71), 1e-6f); // a jet along -z: theta = pi
  EXPECT_EQ(ulangl(1.0f, 0.0f), 0.0f);
  EXPECT_NEAR(ulangl(-1.0f, 1e-8f), ludat1.par(71), 1e-6f);
}

TEST_F(IndependentTest, JetSharesItsLightConeMomentumAlongItsDirection) {
  const float the = 0.7f, phi = -2.1f;
  const float n[3] = {std::sin(the) * std::cos(phi), std::sin(the) * std::sin(phi), std::cos(the)};
  for (int kf : {501, -503, 521, 500}) { // 500: a gluon splits into two sides
    lujets.nlund = 0;
    jet(1, kf, 20.0f, the, phi);
    luonej(1);
    ASSERT_GT(lujets.nlund, 2) << kf;
    EXPECT_EQ(lujets.k(1, 1), 20000);
    EXPECT_EQ(ludat1.mst(1), 0);
    double lc = 0, pt[3] = {0, 0, 0};
    for (int h = 2; h <= lujets.nlund; ++h) {
      EXPECT_EQ(lujets.k(h, 1), 1) << kf;
      const float pl = along(h, n);
      lc += lujets.plund(h, 4) + pl;
      for (int m = 0; m < 3; ++m) pt[m] += lujets.plund(h, m + 1) - pl * n[m];
      const float m2 =
          lujets.plund(h, 4) * lujets.plund(h, 4) -
          (lujets.plund(h, 1) * lujets.plund(h, 1) + lujets.plund(h, 2) * lujets.plund(h, 2) +
           lujets.plund(h, 3) * lujets.plund(h, 3));
      EXPECT_NEAR(m2, lujets.plund(h, 5) * lujets.plund(h, 5), 2e-3f) << kf;
    }
    // Each hadron takes z of what is left; the chain stops once at most par(21) is left.
    EXPECT_LE(lc, 40.0 + 1e-3) << kf;
    EXPECT_GE(lc, 40.0 - (kf == 500 ? 2 : 1) * ludat1.par(21) - 1e-3) << kf;
    // The transverse momenta of neighbours cancel but for the jet's own and the last one.
    EXPECT_LT(std::hypot(pt[0], pt[1], pt[2]), 3.0) << kf;
  }
}

TEST_F(IndependentTest, BackwardHadronsAreRemovedOnlyWhenAsked) {
  const float n[3] = {0, 0, -1};
  int backward[2] = {0, 0};
  for (int keep = 0; keep < 2; ++keep) {
    ludat1.mst(5) = 2;
    ludat1.mst(6) = keep ? -1 : 0;
    for (int ev = 0; ev < 200; ++ev) {
      lujets.nlund = 0;
      jet(1, 502, 3.0f, float(M_PI), 0.0f);
      luonej(1);
      for (int h = 2; h <= lujets.nlund; ++h) backward[keep] += along(h, n) < 0;
    }
  }
  EXPECT_EQ(backward[0], 0);
  EXPECT_GT(backward[1], 0);
}

TEST_F(IndependentTest, TooSoftJetGetsMoreEnergyUntilAHadronIsMade) {
  ludat1.mst(5) = 2;
  int empty = 0;
  for (int ev = 0; ev < 100; ++ev) {
    for (int mst6 : {0, 4}) {
      ludat1.mst(6) = mst6;
      lujets.nlund = 0;
      jet(1, 501, 0.05f, 0.3f, 0.4f);
      luonej(1);
      if (mst6 == 4) {
        ASSERT_GE(lujets.nlund, 2) << ev;
      } else {
        empty += lujets.nlund == 1;
      }
    }
  }
  EXPECT_GT(empty, 0); // without the retry the same jet often makes nothing
}

TEST_F(IndependentTest, DiquarkJetPutsItsLeadingQuarkIntoTheNamedHadron) {
  ludat1.mst(10) = 1;
  for (int ev = 0; ev < 50; ++ev) {
    lujets.nlund = 0;
    jet(1, 521, 10.0f, 1.0f, 0.5f);
    lujets.k(2, 1) = 60000;
    lujets.k(2, 2) = 610; // the u quark of the (u d) jet leads
    lujets.nlund = 2;
    luonej(1);
    const float zj = lujets.plund(2, 1);
    EXPECT_GT(zj, 0.0f);
    EXPECT_LT(zj, 1.0f);
    const int h = int(lujets.plund(2, 2));
    if (h == 0) continue; // the hadron that took it was dropped
    ASSERT_GE(h, 3);
    ASSERT_LE(h, lujets.nlund);
    int fa, fb, fc, ksp;
    luiflv(lujets.k(h, 2), fa, fb, fc, ksp);
    EXPECT_TRUE(fa == 1 || fb == 1 || fc == 1) << lujets.k(h, 2);
  }
}

TEST_F(IndependentTest, FullRecordIsCountedAndTheCallReturns) {
  lujets.nlund = 1990;
  jet(1990, 501, 50.0f, 0.2f, 0.1f);
  luonej(1990);
  EXPECT_EQ(ludat1.mst(24), 1);
  EXPECT_EQ(ludat1.mst(25), 1);
  EXPECT_EQ(lujets.k(1990, 1), 0); // the jet keeps its status
}

} // namespace
} // namespace voran
