// Geometry services: the history hook is inert for the built-in geometry, the tracer reset, and
// the nearest-boundary permission with the GLOBAL card's forcing.
#include "geometry/geometry_services.hpp"

#include <gtest/gtest.h>

#include "geometry/tracking_support.hpp"

namespace voran {
namespace {

class GeometryServices : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    ASSERT_EQ(read(test::kNested), 8);
  }
};

TEST_F(GeometryServices, HistoryHookChangesNothingForTheBuiltInGeometry) {
  for (const int iflag : {1, -1, -11, 0, 5}) {
    int ihpntr = 17, ilttc = 4;
    geohsm(ihpntr, 3, iflag, ilttc);
    EXPECT_EQ(ihpntr, 17) << iflag;
    EXPECT_EQ(ilttc, 4) << iflag;
  }
  // External geometry, but not the history-keeping package: inert as well.
  global.lflgeo = false;
  global.kflgeo = 2;
  int ihpntr = 17, ilttc = 4;
  geohsm(ihpntr, 3, -1, ilttc);
  EXPECT_EQ(ihpntr, 17);
  // The history-keeping package with the default hooks: the pointer fetched is -1.
  global.kflgeo = 3;
  geohsm(ihpntr, 0, -1, ilttc);
  EXPECT_EQ(ihpntr, -1);
  ihpntr = 5;
  geohsm(ihpntr, 2, -11, ilttc);
  EXPECT_EQ(ihpntr, -1);
}

TEST_F(GeometryServices, ResetBeforeTheFirstStep) {
  mulbou.lnwghs = false;
  mulbou.dsmall = 1e-3;
  georst();
  EXPECT_TRUE(mulbou.lnwghs);
  EXPECT_EQ(mulbou.dsmall, 5e-16);
  EXPECT_EQ(g1state.dsmold, comeps.dsmamx);
  // The next step raises the tolerance to its usual floor.
  first_step(0, 0, 0, 0, 0, 1, 100);
  EXPECT_GE(mulbou.dsmall, comeps.dsmstd);
  // With an external geometry the tracer is left alone.
  global.lflgeo = false;
  mulbou.lnwghs = false;
  mulbou.dsmall = 1e-3;
  georst();
  EXPECT_TRUE(mulbou.lnwghs);
  EXPECT_EQ(mulbou.dsmall, 1e-3);
}

TEST_F(GeometryServices, NearestBoundaryPermission) {
  // Stored flags: allowed in odd regions only.
  for (int r = 1; r <= gomloc.irtru; ++r) mrdn_view().set(r, r % 2);
  const auto answers = [] {
    std::vector<int> out;
    for (int r = 1; r <= gomloc.irtru; ++r) out.push_back(idnear(r, 0));
    return out;
  };
  global.kfldnr = 0;
  EXPECT_EQ(answers(), (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(idnror(3, 7), 1);
  EXPECT_EQ(idnror(0, 0), 0);
  EXPECT_EQ(idnror(-1, 0), 0);
  for (const int forced : {-1, -2}) {
    global.kfldnr = forced;
    EXPECT_EQ(answers(), std::vector<int>(8, 0)) << forced;
  }
  global.kfldnr = 1;
  EXPECT_EQ(answers(), std::vector<int>(8, 1));
  // External geometry: the default hook never allows it.
  global.kfldnr = 0;
  global.lflgeo = false;
  EXPECT_EQ(answers(), std::vector<int>(8, 0));
}

} // namespace
} // namespace voran
