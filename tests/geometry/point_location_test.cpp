// Point location: the zone search through nested spheres and boxes, regions of several zones and
// a lattice cell; the list of zones found earlier; the displaced retry and the discard of
// georeg.
#include "geometry/point_location.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "geometry/tracking_support.hpp"
#include "records/iounit.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class PointLocation : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    ASSERT_EQ(read(test::kNested), 8);
  }
  static std::vector<int> known_zones() {
    std::vector<int> out;
    for (int k = 1; k <= gomloc.numr && nsor_view().get(k) != 0; ++k)
      out.push_back(nsor_view().get(k));
    return out;
  }
};

TEST_F(PointLocation, RegionsZonesAndLatticeCells) {
  struct Case {
    double x, y, z, w; // point and z direction cosine
    const char* region;
    int cell;
  };
  const Case cases[] = {
      {0, 0, 0, 1, "CORE", 0},
      {0, 0, 7, 1, "SHELL", 0},
      {0, 0, 60, 1, "AIR", 0},
      {0, 0, -60, 1, "AIR", 0},
      {0, 0, 15, 1, "AIR", 0},
      {-40, 0, 0, 1, "BOXES", 0},
      {40, 0, 0, 1, "BOXES", 0},
      {0, 0, 500, 1, "BLKHOLE", 0},
      {0, 0, -30, 1, "PINR", 0},
      {5, 5, -30, 1, "PROTOM", 0},
      {0, 0, 30, 1, "PINR", 1},
      {5, 5, 30, 1, "PROTOM", 1},
      // On a surface the direction decides: rin = 0 is inside, rout = 0 outside.
      {0, 0, 10, 1, "AIR", 0},
      {0, 0, 10, -1, "SHELL", 0},
      {0, 0, 5, -1, "CORE", 0},
      {0, 0, 20, 1, "PINR", 1}, // entering the cell
      {0, 0, 20, -1, "AIR", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z) + " " +
                 std::to_string(c.w));
    locate(0, 1, 2); // a different point, so that the next search is not the same point again
    EXPECT_EQ(locate(c.x, c.y, c.z, 0, 0, c.w), region(c.region));
    EXPECT_EQ(ltclcm.mlattc, c.cell);
    EXPECT_EQ(ltclcm.newlat, c.cell);
    EXPECT_EQ(parem.ir, region(c.region));
    EXPECT_EQ(iror_view().get(parem.irp), region(c.region));
    EXPECT_EQ(comlat.irltnw, c.cell);
    EXPECT_EQ(norlat.irltno, c.cell);
    EXPECT_EQ(norlat.irrnor, parem.irp);
  }
}

// The two zones of a region are told apart; the lattice point is located in the prototype frame.
TEST_F(PointLocation, ZoneAndPrototypeFrame) {
  locate(-40, 0, 0);
  const int za = parem.irp;
  locate(40, 0, 0);
  EXPECT_NE(parem.irp, za);
  EXPECT_EQ(iror_view().get(za), iror_view().get(parem.irp));

  locate(1, 2, 35, 0, 0, 1);
  EXPECT_DOUBLE_EQ(comlat.sb(3), -35);
  EXPECT_DOUBLE_EQ(comlat.ub(3), -1);
  EXPECT_DOUBLE_EQ(comlat.sb(1), 1);
  EXPECT_DOUBLE_EQ(parem.xb(3), 35);
  EXPECT_EQ(comlat.irlttc, 1);
}

// Nearest-boundary distance: the smallest distance to a body surface of the zone found.
TEST_F(PointLocation, DistanceToNearestBoundary) {
  locate(0, 0, 1);
  EXPECT_TRUE(cmnear.ldnear);
  EXPECT_NEAR(cmnear.dsnear, 4, 1e-12);
  locate(0, 0, 8.5);
  EXPECT_NEAR(cmnear.dsnear, 1.5, 1e-12);
}

TEST_F(PointLocation, SamePointAgainDoesNoWork) {
  locate(0, 0, 7);
  const int kloop = parem.kloop;
  EXPECT_EQ(locate(0, 0, 7), region("SHELL"));
  EXPECT_EQ(parem.kloop, kloop);
  EXPECT_EQ(locate(0, 0, 7.5), region("SHELL"));
  EXPECT_EQ(parem.kloop, kloop + 1);
}

TEST_F(PointLocation, ZonesFoundAreRememberedInOrder) {
  EXPECT_TRUE(known_zones().empty());
  locate(0, 0, 7);
  const int shell = parem.irp;
  locate(40, 0, 0);
  const int boxb = parem.irp;
  EXPECT_EQ(known_zones(), (std::vector<int>{shell, boxb}));
  // Found again in the known zones: nothing is added.
  locate(0, 0, 8);
  locate(45, 1, 1);
  EXPECT_EQ(known_zones(), (std::vector<int>{shell, boxb}));

  // No free slot: a zone found by the full scan is not recorded.
  for (int k = 1; k <= gomloc.numr; ++k) nsor_view().set(k, shell);
  EXPECT_EQ(locate(0, 0, 0), region("CORE"));
  for (int k = 1; k <= gomloc.numr; ++k) EXPECT_EQ(nsor_view().get(k), shell);
}

// A point in no region: one displaced retry, then the discard; the next failure discards at
// once; a success resets the count.
TEST_F(PointLocation, RetryThenDiscard) {
  trackr.etrack = 2.5;
  int nreg = -7, idisc = -1;
  geocrs(0, 0, 1);
  georeg(0, 0, 2e4, nreg, idisc);
  EXPECT_EQ(idisc, 1);
  EXPECT_EQ(nreg, -7);
  EXPECT_EQ(georeg_state.nerr, 1);
  std::string err = output(iounit::lunerr);
  EXPECT_THAT(err, HasSubstr(" Region of particle in position"));
  EXPECT_THAT(err, HasSubstr(" cannot be determined, error count:  1"));
  EXPECT_THAT(err, HasSubstr(" try again to establish the current region  moving the particle"));
  EXPECT_THAT(err, HasSubstr(" **** with energy      2.500000 GeV, discarded ****"));
  EXPECT_THAT(output(iounit::lunout), HasSubstr(" **** Particle in position X = "));
  EXPECT_THAT(output(kGeoOut), HasSubstr("0 !!! Exit being called from Qvzlkz !!!"));
  EXPECT_THAT(output(kGeoOut), HasSubstr("MA  array"));

  georeg(0, 0, 3e4, nreg, idisc);
  EXPECT_EQ(idisc, 1);
  EXPECT_EQ(georeg_state.nerr, 2);
  err = output(iounit::lunerr);
  EXPECT_EQ(err.find("error count:  2"), std::string::npos);
  EXPECT_THAT(err, HasSubstr("X =  0.00000000E+00, Y =  0.00000000E+00, Z =  0.30000000E+05"));

  georeg(0, 0, 0, nreg, idisc);
  EXPECT_EQ(idisc, 0);
  EXPECT_EQ(nreg, region("CORE"));
  EXPECT_EQ(georeg_state.nerr, 0);
  EXPECT_EQ(trackr.ihspnt, -1);
}

// A position that is not a number is discarded without a comparison (the traps are on).
TEST_F(PointLocation, NotANumberIsDiscarded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  test::FpTraps traps;
  int nreg = 3, idisc = 0;
  geocrs(0, 0, 1);
  georeg(nan, 0, 0, nreg, idisc);
  EXPECT_EQ(idisc, 1);
  EXPECT_EQ(nreg, 3);
  geocrs(nan, 0, 1);
  georeg(0, 0, 0, nreg, idisc);
  EXPECT_EQ(idisc, 1);
}

TEST_F(PointLocation, GenerationCounterWraps) {
  parem.kloop = 2000000001;
  parem.kmloop = 0;
  gltloc.kljump = 3;
  kloop_advance();
  EXPECT_EQ(parem.kloop, -2000000000);
  EXPECT_EQ(parem.kmloop, 1);
  EXPECT_EQ(gltloc.kljump, 1);
  parem.kloop = 2000000001;
  kloop_advance();
  EXPECT_EQ(parem.kmloop, 3);
  parem.kloop = 10;
  gltloc.kljump = 0; // never set: still a step forward
  kloop_advance();
  EXPECT_EQ(parem.kloop, 11);
}

} // namespace
} // namespace voran
