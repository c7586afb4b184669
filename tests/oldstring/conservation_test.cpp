// Independent fragmentation of a jet system with conservation: momentum, energy and charge of a
// moving quark-antiquark system restored in its rest frame, the flavour repair alone, a balanced
// three-jet system returned to its own orientation, the per-jet balance, and the full record.
#include <gtest/gtest.h>

#include <cmath>

#include "oldstring_support.hpp"
#include "records/qmdrun.hpp"

namespace voran {
namespace {

struct ConservationTest : test::OldstringTest {
  void SetUp() override {
    test::OldstringTest::SetUp();
    resampling = Resampling();
    ludat1.mst(5) = 2;
  }
};

const float kBoost[3] = {0.2f, -0.3f, 0.5f};

// Stores the system (two or three jets) and sets it moving; returns the number of jets.
int moving_system(int njet, float ecm) {
  lujets.nlund = 0;
  if (njet == 2)
    lu2jet(1, 2, -1, ecm);
  else
    lu3jet(1, 1, -1, ecm, 0.8f, 0.7f);
  ludat1.mst(1) = ludat1.mst(2) = 0;
  lurobo(0.4f, 1.1f, kBoost[0], kBoost[1], kBoost[2]);
  return njet;
}

struct Sums {
  double p[5] = {};
  int charge3 = 0;
};
Sums hadron_sums(int first) {
  Sums s;
  for (int h = first; h <= lujets.nlund; ++h) {
    for (int m = 1; m <= 4; ++m) s.p[m] += lujets.plund(h, m);
    s.charge3 += luchge(lujets.k(h, 2));
  }
  return s;
}

TEST_F(ConservationTest, MomentumEnergyAndChargeAreRestored) {
  struct Case {
    int njet, mst6;
  } cases[] = {{2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 11}};
  for (const auto& c : cases) {
    ludat1.mst(6) = c.mst6;
    for (int ev = 0; ev < 20; ++ev) {
      moving_system(c.njet, 12.0f);
      float before[4][5];
      for (int i = 1; i <= c.njet; ++i)
        for (int m = 1; m <= 4; ++m) before[i][m] = lujets.plund(i, m);
      double tot[5] = {};
      for (int i = 1; i <= c.njet; ++i)
        for (int m = 1; m <= 4; ++m) tot[m] += lujets.plund(i, m);
      lucons(1);
      ASSERT_EQ(ludat1.mst(24), 0) << c.mst6;
      ASSERT_GT(lujets.nlund, c.njet + 1);
      for (int i = 1; i <= c.njet; ++i) {
        EXPECT_GE(lujets.k(i, 1), 20000);
        EXPECT_LT(lujets.k(i, 1), 40000);
        // The jets are back where they were (the balancing boosts are undone).
        for (int m = 1; m <= 4; ++m)
          EXPECT_NEAR(lujets.plund(i, m), before[i][m], 2e-4f * 12) << c.mst6 << " " << m;
      }
      const Sums s = hadron_sums(c.njet + 1);
      EXPECT_EQ(s.charge3, c.njet == 2 ? -3 : 0) << c.mst6; // d anti-u, or u g anti-u
      for (int m = 1; m <= 4; ++m) EXPECT_NEAR(s.p[m], tot[m], 1e-4 * tot[4]) << c.mst6 << " " << m;
      for (int h = c.njet + 1; h <= lujets.nlund; ++h) EXPECT_LE(lujets.k(h, 1), c.njet);
    }
  }
}

TEST_F(ConservationTest, RestFrameSumsCloseWithinTheScalingAccuracy) {
  ludat1.mst(6) = 1;
  lujets.nlund = 0;
  lu2jet(1, 1, -1, 8.0f); // already at rest
  lucons(1);
  const Sums s = hadron_sums(3);
  EXPECT_NEAR(s.p[4], 8.0, 2e-6 * 8 + 1e-5);
  EXPECT_NEAR(std::hypot(s.p[1], s.p[2], s.p[3]), 0.0, 2e-5);
  EXPECT_EQ(s.charge3, 0);
}

TEST_F(ConservationTest, FlavourRepairAloneLeavesTheMomentaUnscaled) {
  ludat1.mst(6) = 5;
  int unbalanced = 0;
  for (int ev = 0; ev < 30; ++ev) {
    lujets.nlund = 0;
    lu2jet(1, 2, -1, 10.0f);
    lucons(1);
    const Sums s = hadron_sums(3);
    EXPECT_EQ(s.charge3, -3) << ev; // d and anti-u
    unbalanced += std::fabs(s.p[4] - 10.0) > 1e-3;
  }
  EXPECT_GT(unbalanced, 0); // energy is not restored under this option
}

TEST_F(ConservationTest, PerJetBalanceRestoresTheEnergy) {
  ludat1.mst(6) = 4;
  for (int ev = 0; ev < 20; ++ev) {
    lujets.nlund = 0;
    lu2jet(1, 2, -1, 10.0f); // at rest: the record frame is the system's
    lucons(1);
    ASSERT_EQ(ludat1.mst(24), 0);
    const Sums s = hadron_sums(3);
    EXPECT_EQ(s.charge3, -3);
    EXPECT_NEAR(s.p[4], 10.0, 2e-5);
    // Each jet's hadrons carry no net momentum transverse to it.
    EXPECT_NEAR(std::hypot(s.p[1], s.p[2]), 0.0, 1e-3);
  }
}

TEST_F(ConservationTest, DriverFragmentsIndependentlyAndItsCheckPasses) {
  for (int mst6 : {1, 2, 3, 11}) {
    ludat1.mst(6) = mst6;
    for (int ev = 0; ev < 10; ++ev) {
      ludat1.mst(24) = 0;
      lu2jet(0, 2, -1, 20.0f); // stored and handed to the driver at once
      ASSERT_EQ(ludat1.mst(24), 0) << mst6;
      EXPECT_GE(lujets.k(1, 1), 20000);
      EXPECT_NEAR(plu(0, 6), -1.0f, 1e-5f) << mst6;
      EXPECT_NEAR(plu(0, 4), 20.0f, 1e-3f) << mst6;
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(plu(0, j), 0.0f, 1e-3f) << mst6;
    }
  }
}

TEST_F(ConservationTest, NoRoomForTheCopyIsCountedAndTheSystemIsLeft) {
  ludat1.mst(6) = 1;
  lujets.nlund = 0;
  lu2jet(1994, 1, -1, 8.0f);
  lucons(1994);
  EXPECT_EQ(ludat1.mst(24), 1);
  EXPECT_EQ(ludat1.mst(25), 1);
  EXPECT_EQ(lujets.nlund, 1995);
  EXPECT_LT(lujets.k(1994, 1), 20000);
}

} // namespace
} // namespace voran
