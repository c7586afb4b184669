// The lost-particle searches in a voxel geometry: the point lies in a voxel whose region's two
// box bodies stand elsewhere, so only the voxel tracker, called by the search before it tests
// the voxel part, can name the right region; without it the cage region (the cage less the
// boxes) would wrongly hold the point.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/point_location.hpp"
#include "geometry/recovery.hpp"
#include "geometry/tracking_support.hpp"
#include "geometry/voxel_support.hpp"
#include "geometry/voxel_tracking.hpp"
#include "records/blnkcm.hpp"
#include "records/vxlgcm.hpp"

namespace voran {
namespace {

// The two-organ phantom (3 x 3 x 3 voxels of 2 cm, cage -3..3 on every axis; bottom layer air,
// the upper layers two organs in a chequer pattern) inside a world box of air.
class RecoveryVoxel : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    spit("phantom.vxl", test::two_organ_phantom().bytes());
    std::string deck = test::fixed_card(-3, -3, -3, "", 0, 1, "phantom") + "\n";
    deck += R"(    0    0          Voxel phantom in air
RPP BLK    -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
RPP WORLD  -100.0 100.0 -100.0 100.0 -100.0 100.0
END
BLKHOLE 5 +BLK -WORLD
AIR     5 +WORLD -VOXEL
END
GEOEND
)";
    read(deck);
    ASSERT_TRUE(vxlgcm.lvxlgm);
    ASSERT_EQ(vxlgcm.nrvxlg, 3);
  }

  // Centre of voxel (ix, iy, iz).
  static void centre(int ix, int iy, int iz, double p[3]) {
    p[0] = -4 + 2 * ix;
    p[1] = -4 + 2 * iy;
    p[2] = -4 + 2 * iz;
  }
  // Region of voxel (ix, iy, iz) according to the voxel tables.
  static int voxel_region(int ix, int iy, int iz) {
    const int m = ((iz - 1) * 3 + (iy - 1)) * 3 + ix;
    return vxlgcm.nr0vxl + blnkcm.hget(vxlgcm.jvrbgn + blnkcm.hget(vxlgcm.jvobgn + m));
  }
  // Whether box `which` (1, 2) of voxel region r (a region number) holds point p.
  static bool box_holds(int r, int which, const double p[3]) {
    const int v = r - vxlgcm.nr0vxl;
    const int b = vxlgcm.nb0vxl + (which == 1 ? 0 : vxlgcm.nrvxlg) + v;
    const int q = ma_view().get(8 * (b - 1) + 7) + 2;
    for (int a = 0; a < 3; ++a)
      if (p[a] <= fpd_view().get(q + 2 * a) || p[a] >= fpd_view().get(q + 2 * a + 1)) return false;
    return true;
  }
  // Places the boxes through the voxel tracker at q along d.
  static void load(const double q[3], const double d[3]) {
    int nrnw = 0, nbdnw = 0;
    vxlgcm.dstvxl = 0;
    kloop_advance();
    setvxl(q, d, 0, 0, nrnw, nbdnw);
  }
};

struct Case {
  const char* what;
  int ix, iy, iz;   // voxel of the lost point
  double decoy1[3]; // points whose voxels (of the same region) take the boxes first
  double decoy2[3];
  int wrong[3]; // voxel of the believed region; (0, 0, 0): AIR, (-1, 0, 0): the cage
};

// A lost point at a voxel centre, believed in a wrong region, is found in its voxel region by
// both searches, whatever region the particle was believed to be in.
TEST_F(RecoveryVoxel, BothSearchesFindTheVoxelRegionThroughTheTracker) {
  const Case cases[] = {
      {"air layer, believed in the world air", 1, 1, 1, {2, 0.995, -2}, {2, 0.995, -2}, {0, 0, 0}},
      {"air layer, believed in the cage", 1, 1, 1, {2, 0.995, -2}, {2, 0.995, -2}, {-1, 0, 0}},
      {"air layer, believed in an organ", 1, 1, 1, {2, 0.995, -2}, {2, 0.995, -2}, {2, 2, 2}},
      {"organ 1, believed in the world air", 1, 1, 2, {0, 0, 0}, {2, 2, 0}, {0, 0, 0}},
      {"organ 1, believed in organ 2", 1, 1, 2, {0, 0, 0}, {2, 2, 0}, {1, 2, 2}},
      {"organ 2, believed in the air layer", 3, 3, 3, {-2, -2, 2}, {0, 0, 2}, {1, 1, 1}},
      {"organ 2, believed in the cage", 3, 3, 3, {-2, -2, 2}, {0, 0, 2}, {-1, 0, 0}},
  };
  const double dir[3] = {0, 1, 0};
  for (const Case& c : cases) {
    for (const bool field : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (field ? " (qvzlmg)" : " (qvzlfx)"));
      double p[3];
      centre(c.ix, c.iy, c.iz, p);
      const int want = voxel_region(c.ix, c.iy, c.iz);
      ASSERT_GT(want, vxlgcm.nr0vxl);
      // Put both boxes of the point's region on other voxels of that region.
      load(c.decoy1, dir);
      load(c.decoy2, dir);
      ASSERT_FALSE(box_holds(want, 1, p));
      ASSERT_FALSE(box_holds(want, 2, p));

      int wrong = region("AIR");
      if (c.wrong[0] < 0) wrong = vxlgcm.nr0vxl;
      if (c.wrong[0] > 0) wrong = voxel_region(c.wrong[0], c.wrong[1], c.wrong[2]);
      ASSERT_NE(wrong, want);
      geocrs(dir[0], dir[1], dir[2]);
      parem.ir = wrong;
      comlat.irlttc = -1;
      orgi.nmedg = -1;
      if (field) {
        parem.irp = ir1_view().get(wrong);
        comlat.irlttc = 0;
        parem.dist = 1; // a new end point, not the last one located
        qvzlmg(p[0], p[1], p[2], ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(),
               ir1_view(), ir2_view(), ltcell_view());
      } else {
        qvzlfx(p[0], p[1], p[2], ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(),
               nsor_view(), ltcell_view());
      }
      EXPECT_EQ(parem.irnext, want);
      EXPECT_EQ(orgi.nmedg, want);
      EXPECT_EQ(iror_view().get(parem.irp), want);
      EXPECT_TRUE(box_holds(want, parem.irp - ir1_view().get(want) + 1, p));
      EXPECT_EQ(comlat.irltnw, 0);
    }
  }
}

} // namespace
} // namespace voran
