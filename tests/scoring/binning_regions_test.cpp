// Region lists, region-lattice-user binnings and the scoring of stars.
#include <cmath>

#include "scoring/binning_scoring_support.hpp"

namespace voran {
namespace {

using test::MeshScoringTest;

class RegionBinning : public MeshScoringTest {
protected:
  // Regions 1..5 x lattice cells lat1..lat2 x user variable umin..umax in nu bins.
  static void special(int q, double lat1, double lat2, double umin, double umax, int nu) {
    usr({8, double(q), 11, 5, lat2, umax}, "SPC");
    usr({1, lat1, umin, 1, 1, double(nu)}, "&");
  }
  // Cell (region index, lattice index, user index) of binning nb.
  static double at(int nb, int ir, int il, int iu) {
    return cell(nb, ir + long(usrbn.nxbin(nb)) * (il + long(usrbn.nybin(nb)) * iu));
  }
};

TEST_F(RegionBinning, TheBinOfARegionIsItsPlaceInTheFirstSetHoldingIt) {
  usr({2, 208, 11, 10, 20, 0}, "SETS");
  usr({1, 11, 0, 1, 1, 0}, "&");
  usr({2, 208, 11, 10, 0, 0}, "EVEN");
  usr({2, 0, 0, 2, 0, 0}, "&");
  layout();
  deposit(208, {0, 0, 0}, 1.0, 13);
  deposit(208, {0, 0, 0}, 2.0, 3);
  EXPECT_EQ(cell(1, 2), 3.0) << "region 13 of set 2 and region 3 of set 1 share bin 2";
  EXPECT_EQ(total(1), 3.0);
  deposit(208, {0, 0, 0}, 4.0, 5);
  deposit(208, {0, 0, 0}, 8.0, 6);
  EXPECT_EQ(total(2), 8.0) << "region 5 is not on the step of 2..10";
  EXPECT_EQ(cell(2, 2), 8.0);
  EXPECT_EQ(cell(1, 4), 4.0);
}

TEST_F(RegionBinning, TrackLengthsInRegionsAreScoredAtOnce) {
  usr({12, 201, 11, 5, 0, 0}, "TRK");
  usr({1, 0, 0, 1, 0, 0}, "&");
  layout();
  track({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  usrstb(8, 0, 0, 0, 4, 7.0, 1001, 2, 0.1);
  EXPECT_EQ(cell(1, 3), 7.0);
}

TEST_F(RegionBinning, DefaultUserRoutinesBinTheRegionTheLatticeCellAndZero) {
  special(208, 1, 10, -1, 1, 2);
  special(208, 1, 10, 1, 2, 1); // a user range without 0
  layout();
  trackr.lt1trk = trackr.lt2trk = 4;
  deposit(208, {0, 0, 0}, 1.0, 3);
  EXPECT_EQ(at(1, 2, 3, 1), 1.0);
  EXPECT_EQ(total(1), 1.0);
  EXPECT_EQ(total(2), 0.0);
  deposit(208, {0, 0, 0}, 1.0, 7);
  EXPECT_EQ(total(1), 1.0) << "region 7 lies outside 1..5";
}

TEST_F(RegionBinning, ADepositAlongAStepIsSharedBetweenItsTwoLatticeCells) {
  special(208, 1, 10, -1, 1, 2);
  special(208, 1, 3, -1, 1, 2);
  layout();
  trackr.lt1trk = 3;
  trackr.lt2trk = 4;
  track({{0, 0, 0}, {1, 0, 0}}, {2.0});
  usrsco(208, 0.5, 0, 0, 3, 2.0, 131, 2, 2.0);
  EXPECT_EQ(at(1, 2, 2, 1), 1.0);
  EXPECT_EQ(at(1, 2, 3, 1), 1.0);
  EXPECT_EQ(at(2, 2, 2, 1), 1.0) << "only the half of cell 3 is in the lattice range";
  EXPECT_EQ(total(2), 1.0);
  // At a boundary crossing, or for a deposit at a point, there is one lattice cell.
  mulbou.lbndrx = true;
  usrsco(208, 0.5, 0, 0, 3, 2.0, 131, 2, 2.0);
  EXPECT_EQ(at(1, 2, 2, 1), 3.0);
  mulbou.lbndrx = false;
  deposit(208, {0, 0, 0}, 2.0, 3);
  EXPECT_EQ(at(1, 2, 2, 1), 5.0);
  EXPECT_EQ(at(1, 2, 3, 1), 1.0);
}

class StarBinning : public MeshScoringTest {
protected:
  static void star(int q, int type = 0, const std::string& name = "STAR") {
    usr({double(type), double(q), 11, 3, 1, 1}, name);
    usr({0, 0, 0, 3, 1, 1}, "&");
  }
  static void interaction(int ij, int llo, double weight = 1.0) {
    usrscs(ij, 0.5, 0.5, 0.5, 3, weight, 1002, llo, 0.01);
  }
};

TEST_F(StarBinning, StarsOfLowEnergyNeutronsCountOnlyForFissionsBalanceAndBeam) {
  const int quantities[] = {8, 201, 210, 219, 220, 221, 222};
  for (int q : quantities) star(q);
  layout();
  struct Case {
    int ktrack, llo;
    bool fission;
    std::vector<double> want; // in the order of `quantities`
  };
  const Case cases[] = {
      {3, 1, true, {0, 0, 1, 1, 0, 1, 0.25}},  // group neutron fission of a primary
      {0, 2, false, {1, 1, 0, 0, 0, 0, 0.25}}, // ordinary interaction of a neutron
      {0, 2, true, {1, 1, 0, 1, 1, 0, 0.25}},  // high-energy fission
  };
  for (const Case& c : cases) {
    for (int nb = 1; nb <= 7; ++nb) blnkcm.dset(usrbn.kbusbn(nb), 0.0);
    trackr.ktrack = c.ktrack;
    trackr.lfsssc = c.fission;
    trackr.wninou = 0.25;
    interaction(8, c.llo);
    for (int nb = 1; nb <= 7; ++nb)
      EXPECT_EQ(cell(nb, 0), c.want[nb - 1])
          << "group " << c.ktrack << " fission " << c.fission << " quantity " << quantities[nb - 1];
  }
}

TEST_F(StarBinning, StarsIgnoreTimeCutAndCalibration) {
  star(201);
  tcq({1e-9, 0, 0, 1, 0, 0});
  tcq({10, 0, 0, 1, 0, 0}, "CALIBRAT");
  star(201, 10, "TRK"); // a track-length binning takes no stars
  layout();
  trackr.atrack = 1.0;
  interaction(8, 2, 0.5);
  EXPECT_EQ(cell(1, 0), 0.5);
  EXPECT_EQ(total(2), 0.0);
}

TEST_F(StarBinning, StarsOnCylindersRegionsAndSpecialBinnings) {
  usr({1, 201, 11, 3, 0, 1}, "CYL");
  usr({0, 0, 0, 1, 1, 1}, "&");
  usr({2, 201, 11, 5, 0, 0}, "REG");
  usr({1, 0, 0, 1, 0, 0}, "&");
  usr({8, 201, 11, 5, 10, 1}, "SPC");
  usr({1, 1, -1, 1, 1, 2}, "&");
  layout();
  trackr.lt1trk = 4;
  usrscs(8, 3, 0, 0.5, 3, 1.0, 1002, 2, 0.01);
  EXPECT_EQ(total(1), 0.0) << "r = Rmax is outside";
  usrscs(8, 3 - 2e-15, 0, 0.5, 3, 1.0, 1002, 2, 0.01);
  EXPECT_EQ(total(1), 1.0) << "no rounding margin below Rmax for stars";
  EXPECT_EQ(cell(2, 2), 2.0);
  EXPECT_EQ(cell(3, 2 + 5 * (3 + 10 * 1)), 2.0) << "region 3, lattice cell 4, user bin of 0";
  EXPECT_EQ(total(3), 2.0);
}

} // namespace
} // namespace voran
