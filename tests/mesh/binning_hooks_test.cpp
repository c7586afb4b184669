// The user hooks of the binnings: weights applied at once for every binning of the kind, or
// only for the binnings whose cells a contribution reaches, contributions the user drops, and
// track points the user moves for one binning only.
#include "mesh/user_hooks.hpp"
#include "records/flgsco.hpp"
#include "scoring/binning_scoring_support.hpp"

namespace voran {
namespace {

using test::MeshScoringTest;
using test::user_hooks;

class BinningHooks : public MeshScoringTest {
protected:
  void SetUp() override {
    MeshScoringTest::SetUp();
    user_hooks = test::UserHooks{};
  }
  void TearDown() override {
    user_hooks = test::UserHooks{};
    MeshScoringTest::TearDown();
  }
  static void box(int q, int type, double xlow = 0) {
    usr({double(type), double(q), 11, xlow + 3, 1, 1}, "BOX");
    usr({xlow, 0, 0, 3, 1, 1}, "&");
  }
};

TEST_F(BinningHooks, DeferredDepositWeightsOnlyForBinningsReached) {
  box(208, 0);     // reached
  box(208, 0, 10); // the deposit lies outside
  usr({8, 208, 11, 5, 10, 1}, "SPC");
  usr({1, 1, -1, 1, 1, 2}, "&");
  layout();
  scexfl.lufdeo = 1;
  user_hooks.deposit_factor = 2;
  trackr.lt1trk = trackr.lt2trk = 4;
  deposit(208, {0.5, 0.5, 0.5}, 1.5);
  EXPECT_EQ(cell(1, 0), 3.0);
  EXPECT_EQ(total(2), 0.0);
  EXPECT_EQ(total(3), 3.0) << "a special binning is weighted as a Cartesian one";
  EXPECT_EQ(user_hooks.comscw_calls, 2);
  EXPECT_EQ(user_hooks.last_jscrng, 3);
  EXPECT_EQ(user_hooks.last_iscrng, 1);
  EXPECT_EQ(scohlp.iscrng + scohlp.jscrng, 0);
}

TEST_F(BinningHooks, ImmediateWeightsForEveryBinningOfTheKindAndDrops) {
  box(208, 0);
  box(208, 0, 10);
  box(201, 10); // track length
  layout();
  scexfl.lufden = 1;
  user_hooks.deposit_factor = 3;
  deposit(208, {0.5, 0.5, 0.5}, 1.0);
  EXPECT_EQ(cell(1, 0), 3.0);
  EXPECT_EQ(user_hooks.comscw_calls, 2) << "both energy binnings, the track one not";
  user_hooks.drop = true;
  deposit(208, {0.5, 0.5, 0.5}, 1.0);
  EXPECT_EQ(cell(1, 0), 3.0) << "dropped by the user";
  // Track lengths with the fluence weight, once a cell is reached.
  user_hooks.drop = false;
  flgsco.lufflo = true;
  user_hooks.fluence_factor = 0.5;
  track({{0.5, 0.5, 0.5}, {2.5, 0.5, 0.5}});
  segment(8);
  EXPECT_DOUBLE_EQ(total(3), 1.0);
  EXPECT_EQ(user_hooks.fluscw_calls, 1);
  EXPECT_EQ(user_hooks.last_iscrng, 2);
}

TEST_F(BinningHooks, MovedTrackPointsConcernOneBinningOnly) {
  box(201, 10);
  box(201, 10);
  box(201, 11); // a cylindrical mesh calls no position hook
  layout();
  flgsco.luffld = true;
  user_hooks.shift_x = 1;
  track({{0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}});
  segment(8);
  EXPECT_EQ(user_hooks.move_calls, 2);
  for (int nb = 1; nb <= 2; ++nb) {
    EXPECT_EQ(cell(nb, 0), 0.0);
    EXPECT_DOUBLE_EQ(cell(nb, 1), 0.5);
    EXPECT_DOUBLE_EQ(cell(nb, 2), 0.5);
  }
  EXPECT_EQ(trackr.xtrack(0), 0.5) << "the transport's points stay";
}

} // namespace
} // namespace voran
