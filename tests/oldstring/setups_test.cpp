// Set-ups of particles and parton systems: energies, directions, statuses and masses, the
// warnings of the flavour check, the record-size test and too little energy, colour-flow lines,
// and the closed momentum triangle of a quark-gluon-antiquark system.
#include <gtest/gtest.h>

#include <cmath>

#include "oldstring_support.hpp"
#include "records/qmdrun.hpp"

namespace voran {
namespace {

struct SetupsTest : test::OldstringTest {
  void SetUp() override {
    test::OldstringTest::SetUp();
    resampling = Resampling();
  }
};

TEST_F(SetupsTest, ParticleBelowItsMassIsPutAtRest) {
  lujets.nlund = 9;
  lupart(5, 17, 0.1f, 0.0f, 0.0f);
  EXPECT_EQ(lujets.nlund, 5);
  EXPECT_EQ(lujets.k(5, 1), 0);
  EXPECT_EQ(lujets.k(5, 2), 17);
  EXPECT_FLOAT_EQ(lujets.plund(5, 4), 0.138f);
  EXPECT_FLOAT_EQ(lujets.plund(5, 5), 0.138f);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(lujets.plund(5, j), 0.0f);
  EXPECT_EQ(ludat1.mst(26), 0);
  lupart(1998, 17, 1.0f, 0.3f, 0.2f);
  EXPECT_EQ(ludat1.mst(26), 1);
  EXPECT_EQ(lujets.nlund, 1998);
  const float p = std::sqrt(1.0f - 0.138f * 0.138f);
  EXPECT_NEAR(lujets.plund(1998, 3), p * std::cos(0.3f), 1e-6f);
  EXPECT_NEAR(lujets.plund(1998, 2), p * std::sin(0.3f) * std::sin(0.2f), 1e-6f);
}

TEST_F(SetupsTest, QuarkPairBackToBack) {
  lu2jet(1, 2, -2, 10.0f);
  EXPECT_EQ(lujets.nlund, 2);
  EXPECT_EQ(lujets.k(1, 1), 10000);
  EXPECT_EQ(lujets.k(2, 1), 0);
  EXPECT_EQ(lujets.k(1, 2), 502);
  EXPECT_EQ(lujets.k(2, 2), -502);
  for (int i : {1, 2}) {
    EXPECT_FLOAT_EQ(lujets.plund(i, 4), 5.0f);
    EXPECT_FLOAT_EQ(lujets.plund(i, 5), 0.325f);
    EXPECT_NEAR(std::fabs(lujets.plund(i, 1)) + std::fabs(lujets.plund(i, 2)), 0.0f, 1e-5f);
  }
  EXPECT_GT(lujets.plund(1, 3), 4.9f);
  EXPECT_LT(lujets.plund(2, 3), -4.9f);
  EXPECT_EQ(ludat1.mst(9), 0);
  EXPECT_EQ(ludat1.mst(26), 0);
}

TEST_F(SetupsTest, FlavourAndEnergyWarnings) {
  struct Case {
    int ifl1, ifl2;
    float ecm;
    int warning;
  };
  const Case cases[] = {
      {1, 21, 10.0f, 0},  {1, -1, 10.0f, 0}, {-1, -21, 10.0f, 0}, {21, -21, 10.0f, 0},
      {0, 0, 10.0f, 0},   {1, 2, 10.0f, 2},  {1, -21, 10.0f, 2},  {0, 1, 10.0f, 2},
      {1, 101, 10.0f, 2}, {1, -1, 0.5f, 4},
  };
  for (const Case& c : cases) {
    ludat1.mst(26) = 0;
    lu2jet(1, c.ifl1, c.ifl2, c.ecm);
    EXPECT_EQ(ludat1.mst(26), c.warning) << c.ifl1 << " " << c.ifl2 << " " << c.ecm;
    EXPECT_EQ(lujets.nlund, 2);
  }
  // The last case: 0.65 >= 0.5, the first parton gets 0.25 raised to its mass, at rest.
  EXPECT_FLOAT_EQ(lujets.plund(1, 4), 0.325f);
  EXPECT_EQ(lujets.plund(1, 3), 0.0f);
}

TEST_F(SetupsTest, ColourFlowLines) {
  lu2jet(-1, 1, -1, 10.0f);
  EXPECT_EQ(lujets.nlund, 4);
  const int k1[4] = {10000, 70001, 0, 70003};
  const int k2[4] = {501, 1001, -501, 1003};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(lujets.k(i, 1), k1[i - 1]) << i;
    EXPECT_EQ(lujets.k(i, 2), k2[i - 1]) << i;
  }
  EXPECT_EQ(lujets.plund(2, 1), 3.0f);
  EXPECT_EQ(lujets.plund(2, 2), 3.0f);
  EXPECT_EQ(lujets.plund(4, 1), 1.0f);
  EXPECT_EQ(lujets.plund(4, 2), 1.0f);
  for (int i : {2, 4})
    for (int j = 3; j <= 5; ++j) EXPECT_EQ(lujets.plund(i, j), 0.0f);
  EXPECT_FLOAT_EQ(lujets.plund(3, 4), 5.0f);
  EXPECT_LT(lujets.plund(3, 3), 0.0f);
}

TEST_F(SetupsTest, ThreeJetsCloseTheirMomentumTriangle) {
  lu3jet(1, 1, -1, 20.0f, 0.9f, 0.9f);
  EXPECT_EQ(lujets.nlund, 3);
  EXPECT_EQ(lujets.k(1, 1), 10000);
  EXPECT_EQ(lujets.k(2, 1), 10000);
  EXPECT_EQ(lujets.k(3, 1), 0);
  EXPECT_EQ(lujets.k(2, 2), 500);
  EXPECT_NEAR(lujets.plund(2, 4), 2.0f, 1e-5f);
  for (int j = 1; j <= 3; ++j) {
    float s = 0;
    for (int i = 1; i <= 3; ++i) s += lujets.plund(i, j);
    EXPECT_NEAR(s, 0.0f, 2e-5f) << j;
  }
  float e = 0;
  for (int i = 1; i <= 3; ++i) e += lujets.plund(i, 4);
  EXPECT_NEAR(e, 20.0f, 1e-5f);
  EXPECT_EQ(lujets.plund(2, 2), 0.0f); // the x-z plane
  EXPECT_LT(lujets.plund(2, 1) * lujets.plund(3, 1), 0.0f);
  EXPECT_EQ(ludat1.mst(26), 0);
  // Fractions that leave no closing triangle: clipped, flagged, no failure.
  lu3jet(1, 1, -1, 20.0f, 0.2f, 0.2f);
  EXPECT_EQ(ludat1.mst(26), 4);
  EXPECT_EQ(lujets.nlund, 3);
}

TEST_F(SetupsTest, CallersMassesAreKeptUnderMst9) {
  ludat1.mst(9) = 1;
  for (int i = 1; i <= 3; ++i) lujets.plund(i, 5) = 0.1f * i;
  lu3jet(1, 2, -2, 12.0f, 0.8f, 0.7f);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(lujets.plund(i, 5), 0.1f * i);
    const float m2 =
        lujets.plund(i, 4) * lujets.plund(i, 4) - lujets.plund(i, 1) * lujets.plund(i, 1) -
        lujets.plund(i, 2) * lujets.plund(i, 2) - lujets.plund(i, 3) * lujets.plund(i, 3);
    EXPECT_NEAR(m2, 0.01f * i * i, 2e-3f) << i;
  }
  EXPECT_EQ(ludat1.mst(9), 1);
}

TEST_F(SetupsTest, BannerOnceBeforeTheFirstLine) {
  ludat1.mst(19) = 1;
  const auto lines = test::printed_on(15, [] {
    lupart(1, 41, 1.0f, 0, 0);
    lupart(2, 41, 1.0f, 0, 0);
  });
  int banners = 0;
  for (const auto& l : lines)
    banners += l.find("the kelmar monte car - kelset version 6.2") != std::string::npos;
  EXPECT_EQ(banners, 1);
  EXPECT_EQ(ludat1.mst(19), 0);
}

} // namespace
} // namespace voran
