// Positions of explicit deposition points along the recorded track of a step: a straight
// one-segment step, two sub-steps, more points than slots, and a curved path recorded longer
// than the loss step.
#include "dedx/deposition_points.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "numerics/random.hpp"
#include "records/alldlt.hpp"
#include "records/trackr.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class DepositionPointsTest : public ::testing::Test {
protected:
  test::Saved<Alldlt> s1{alldlt};
  test::Saved<Trackr> s2{trackr};

  void SetUp() override {
    alldlt = Alldlt{};
    fl64in(5, 0, 0, 0);
  }
  // A straight step from (0, 0, 1) to (0, 0, 1 + len) as one segment.
  static void straight(double len) {
    trackr.ntrack = 1;
    trackr.xtrack(0) = trackr.ytrack(0) = trackr.xtrack(1) = trackr.ytrack(1) = 0;
    trackr.ztrack(0) = 1;
    trackr.ztrack(1) = 1 + len;
    trackr.ttrack(1) = len;
  }
};

TEST_F(DepositionPointsTest, PointsOfASubStepLieOnItsPart) {
  straight(2.0);
  // First of two sub-steps of a 4 cm loss step (density factor 2).
  alldlt.nalldl = 30;
  cmpips(0, 2.0, 0.0, 4.0);
  double zmax = 0;
  for (int k = 1; k <= 30; ++k) {
    EXPECT_EQ(alldlt.xalldl(k), 0.0);
    EXPECT_GE(alldlt.zalldl(k), 1.0);
    EXPECT_LE(alldlt.zalldl(k), 2.0);
    zmax = std::max(zmax, alldlt.zalldl(k));
  }
  EXPECT_GT(zmax, 1.8);
  // The second sub-step's points lie beyond those of the first.
  alldlt.nalldl = 50;
  cmpips(30, 2.0, 2.0, 4.0);
  for (int k = 31; k <= 50; ++k) {
    EXPECT_GE(alldlt.zalldl(k), 2.0);
    EXPECT_LE(alldlt.zalldl(k), 3.0);
  }
}

TEST_F(DepositionPointsTest, OnlyTheSlotsGetPositions) {
  straight(1.0);
  alldlt.nalldl = 5003;
  cmpips(0, 1.0, 0.0, 1.0);
  for (int k = 1; k <= Alldlt::mxalld; ++k) {
    ASSERT_GE(alldlt.zalldl(k), 1.0);
    ASSERT_LT(alldlt.zalldl(k), 2.0);
  }
  // Nothing new to place.
  alldlt.zalldl(5000) = -7;
  cmpips(5000, 1.0, 0.0, 1.0);
  EXPECT_EQ(alldlt.zalldl(5000), -7);
}

TEST_F(DepositionPointsTest, CurvedPathSpreadsPointsInProportion) {
  // Two segments of 1 and 3 cm for a loss step of 2 cm: a quarter of the points on the first.
  trackr.ntrack = 2;
  trackr.xtrack(0) = 0, trackr.ytrack(0) = 0, trackr.ztrack(0) = 0;
  trackr.xtrack(1) = 1, trackr.ytrack(1) = 0, trackr.ztrack(1) = 0;
  trackr.xtrack(2) = 1, trackr.ytrack(2) = 3, trackr.ztrack(2) = 0;
  trackr.ttrack(1) = 1;
  trackr.ttrack(2) = 3;
  alldlt.nalldl = 4000;
  cmpips(0, 2.0, 0.0, 2.0);
  int first = 0;
  for (int k = 1; k <= 4000; ++k) {
    const bool on1 = alldlt.yalldl(k) == 0;
    first += on1;
    if (!on1) { EXPECT_EQ(alldlt.xalldl(k), 1.0); }
  }
  EXPECT_NEAR(first / 4000.0, 0.25, 0.03);
  // A path with no segment beyond the sampled length stops the run.
  trackr.ntrack = 0;
  alldlt.nalldl = 4001;
  EXPECT_ANY_THROW(cmpips(4000, 2.0, 0.0, 2.0));
}

} // namespace
} // namespace voran
