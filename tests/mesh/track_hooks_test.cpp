// The user fluence weighting of the track-length estimators: called at once, it sees every
// estimator in card order, also those of other regions (the walk over all estimators); called
// late, it sees only the estimators of the step's region that took the particle (the
// per-region lists), in card order.
#include <gtest/gtest.h>

#include "mesh/user_hooks.hpp"
#include "records/scohlp.hpp"
#include "scoring/estimator_support.hpp"

namespace voran {
namespace {

using test::user_hooks;

class TrackHooks : public test::EstimatorTest {
protected:
  void SetUp() override {
    EstimatorTest::SetUp();
    user_hooks = test::UserHooks{};
    user_hooks.fluence_factor = 2;
    // Estimators 1 and 4 on region 2, 2 on every region, 3 on region 3; 5 on region 2 for
    // protons only.
    for (double region : {2.0, -1.0, 3.0, 2.0}) {
      trk({1, 201, 0, region, 0, 1}, "T");
      trk({1, 0, 0, 0, 0, 0}, "&");
    }
    trk({1, 1, 0, 2, 0, 1}, "P");
    trk({1, 0, 0, 0, 0, 0}, "&");
    utcset();
  }
  void TearDown() override {
    user_hooks = test::UserHooks{};
    EstimatorTest::TearDown();
  }
  static double cell(int n) { return blnkcm.dget(usrtc.kbustc(n)); }
  static void step(int reg) { usrsct(8, 0, 0, 0, reg, 1.0, 30, 2, 0.5); }
  test::Saved<test::UserHooks> h_{user_hooks};
};

TEST_F(TrackHooks, EarlyWeightingSeesEveryEstimator) {
  flgsco.lufflu = true;
  step(2);
  EXPECT_EQ(user_hooks.fluscw_calls, 5) << "every estimator, of any region and particle";
  EXPECT_EQ(user_hooks.last_iscrng, 3);
  EXPECT_EQ(user_hooks.last_jscrng, 5);
  EXPECT_EQ(cell(1), 2.0);
  EXPECT_EQ(cell(2), 2.0);
  EXPECT_EQ(cell(3), 0.0);
  EXPECT_EQ(cell(4), 2.0);
  EXPECT_EQ(cell(5), 0.0) << "a neutron is no proton";
  EXPECT_EQ(scohlp.jscrng, 0) << "the hand-over is cleared after the walk";
}

TEST_F(TrackHooks, LateWeightingSeesTheEstimatorsOfTheRegionThatTakeTheParticle) {
  flgsco.lufflo = true;
  const struct {
    int region, calls, last;
    double cells[5];
  } cases[] = {
      {2, 3, 4, {2, 2, 0, 2, 0}}, // 1, 2 and 4; 5 rejects the neutron before the hook
      {3, 2, 3, {0, 2, 2, 0, 0}}, // 2, then 3
      {7, 1, 2, {0, 2, 0, 0, 0}}, // only the estimator of every region
      {0, 1, 2, {0, 2, 0, 0, 0}}, // outside the geometry: the same
  };
  for (const auto& c : cases) {
    for (int n = 1; n <= 5; ++n) blnkcm.dset(usrtc.kbustc(n), 0);
    user_hooks.fluscw_calls = 0;
    user_hooks.last_jscrng = 0;
    step(c.region);
    EXPECT_EQ(user_hooks.fluscw_calls, c.calls) << "region " << c.region;
    EXPECT_EQ(user_hooks.last_jscrng, c.last) << "region " << c.region;
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(cell(n), c.cells[n - 1]) << c.region << " " << n;
  }
}

} // namespace
} // namespace voran
