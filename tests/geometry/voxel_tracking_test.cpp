#include "geometry/voxel_tracking.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry/tracking_support.hpp"
#include "geometry/voxel_support.hpp"
#include "records/blnkcm.hpp"
#include "records/vxlgcm.hpp"

namespace voran {
namespace {

// The two-organ phantom (3 x 3 x 3 voxels of 2 cm, cage -3..3 on every axis) inside a world
// box of air.
class VoxelTracking : public test::TrackingTest {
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

  // Region that holds the point according to the voxel tables themselves.
  static int expected_region(double x, double y, double z) {
    const Vxlgcm& v = vxlgcm;
    if (std::fabs(x) >= 100 || std::fabs(y) >= 100 || std::fabs(z) >= 100) return 1;
    const int ix = static_cast<int>(std::floor((x + 3) / 2)) + 1;
    const int iy = static_cast<int>(std::floor((y + 3) / 2)) + 1;
    const int iz = static_cast<int>(std::floor((z + 3) / 2)) + 1;
    if (ix < 1 || ix > 3 || iy < 1 || iy > 3 || iz < 1 || iz > 3) return region("AIR");
    const int m = ((iz - 1) * 3 + (iy - 1)) * 3 + ix;
    return v.nr0vxl + blnkcm.hget(v.jvrbgn + blnkcm.hget(v.jvobgn + m));
  }
  static int voxel_region(int ix, int iy, int iz) {
    return expected_region(-3 + 2 * ix - 1, -3 + 2 * iy - 1, -3 + 2 * iz - 1) - vxlgcm.nr0vxl;
  }
  // The six numbers of box `which` (1, 2) of voxel region r.
  static std::vector<double> box(int r, int which) {
    const int b = vxlgcm.nb0vxl + (which == 1 ? 0 : vxlgcm.nrvxlg) + r;
    const int p = ma_view().get(8 * (b - 1) + 7) + 2;
    std::vector<double> w;
    for (int i = 0; i < 6; ++i) w.push_back(fpd_view().get(p + i));
    return w;
  }
  static int held(int r, int which) {
    return blnkcm.iget(vxlgcm.kvrbgn + (which == 1 ? 0 : vxlgcm.nrvxlg) + r);
  }
  static void ask(double x, double y, double z, double u, double v, double w, int& nrnw, int& nbdnw,
                  int nbody = 0) {
    const double p[3] = {x, y, z}, d[3] = {u, v, w};
    vxlgcm.dstvxl = 0;
    setvxl(p, d, 0, nbody, nrnw, nbdnw);
  }
};

// The voxel of a point is placed in a box of its region, the neighbour across a face nearer
// than the threshold as well; the region returned follows the direction.
TEST_F(VoxelTracking, VoxelsAreLoadedIntoTheBoxesOfTheirRegion) {
  int nrnw = 0, nbdnw = 0;
  // Centre voxel (2,2,2), all faces 1 cm away: only it is loaded.
  const int rc = voxel_region(2, 2, 2);
  ask(0, 0, 0, 1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + rc);
  ASSERT_TRUE(nbdnw == 1 || nbdnw == 2);
  EXPECT_EQ(box(rc, nbdnw), (std::vector<double>{-1, 1, -1, 1, -1, 1}));
  EXPECT_EQ(held(rc, nbdnw), 14);

  // Asked again at a new generation: nothing is placed again (the box keeps its stamp).
  const int b = vxlgcm.nb0vxl + (nbdnw == 1 ? 0 : vxlgcm.nrvxlg) + rc;
  const int stamp = ma_view().get(8 * (b - 1) + 2);
  kloop_advance();
  ask(0, 0, 0, 1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(ma_view().get(8 * (b - 1) + 2), stamp);

  // Close to the +x face, heading for it: the neighbour (3,2,2) is returned; heading away the
  // current voxel's region is returned, the neighbour still loaded.
  const int rn = voxel_region(3, 2, 2);
  ASSERT_NE(rn, rc);
  ask(0.999, 0, 0, 1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + rn);
  EXPECT_EQ(box(rn, nbdnw), (std::vector<double>{1, 3, -1, 1, -1, 1}));
  ask(0.999, 0, 0, -1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + rc);
  EXPECT_EQ(box(rc, nbdnw), (std::vector<double>{-1, 1, -1, 1, -1, 1}));

  // Two neighbouring voxels of one region (the air layer iz = 1) end up in different boxes.
  const int ra = voxel_region(2, 2, 1);
  ASSERT_EQ(ra, voxel_region(3, 2, 1));
  ask(0.995, 0, -2, 1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + ra);
  const int m1 = ((0 * 3) + 1) * 3 + 2, m2 = m1 + 1;
  EXPECT_TRUE((held(ra, 1) == m1 && held(ra, 2) == m2) || (held(ra, 1) == m2 && held(ra, 2) == m1))
      << held(ra, 1) << ' ' << held(ra, 2);
  EXPECT_EQ(box(ra, nbdnw), (std::vector<double>{1, 3, -1, 1, -3, -1}));
}

// Points on and around the cage boundary.
TEST_F(VoxelTracking, CageBoundaryAndOutside) {
  int nrnw = 0, nbdnw = 0;
  // On the lower face of voxel 1 (h = 0): inside voxel (1,2,2).
  ask(-3, 0, 0, 0, 1, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + voxel_region(1, 2, 2));
  // In the outer layer, far from the cage face: no voxel.
  ask(-3.5, 0, 0, 1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, -1);
  // In the outer layer just before the face, heading in: the voxel beyond the face.
  ask(-3.001, 0, 0, 1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + voxel_region(1, 2, 2));
  // More than one layer out.
  ask(-10, 0, 0, 1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, -1000);
  EXPECT_EQ(nbdnw, -1000);
  // A zero direction component makes faces across that axis far: no neighbour along y.
  ask(0, 0.9999, 0, 1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + voxel_region(2, 2, 2));
}

// With a negative voxel size the index grows towards smaller coordinates; the boxes still run
// from the smaller to the larger coordinate and the heading follows the index direction.
TEST_F(VoxelTracking, NegativeVoxelSize) {
  vxlgcm.x0vxlg = 3;
  vxlgcm.dxvxlg = -2; // voxel ix = 1 now spans x in 1..3
  // The boxes stand where the positive-size cage put them: mark them as holding no voxel.
  for (int k = 1; k <= 2 * vxlgcm.nrvxlg; ++k) blnkcm.iset(vxlgcm.kvrbgn + k, 0);
  int nrnw = 0, nbdnw = 0;
  ask(2, 0, 0, 1, 0, 0, nrnw, nbdnw);
  const int r1 = voxel_region(1, 2, 2);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + r1);
  EXPECT_EQ(box(r1, nbdnw), (std::vector<double>{1, 3, -1, 1, -1, 1}));
  // Just above x = 1 moving towards smaller x: heading for voxel ix = 2 (x in -1..1).
  ask(1.001, 0, 0, -1, 0, 0, nrnw, nbdnw);
  const int r2 = voxel_region(2, 2, 2);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + r2);
  EXPECT_EQ(box(r2, nbdnw), (std::vector<double>{-1, 1, -1, 1, -1, 1}));
  // The same point moving towards larger x stays with its own voxel.
  ask(1.001, 0, 0, 1, 0, 0, nrnw, nbdnw);
  EXPECT_EQ(nrnw, vxlgcm.nr0vxl + r1);
}

// Point location and the region tracer through the phantom: random rays tracked from boundary
// to boundary find at every step's midpoint the region the voxel tables give there, and the
// steps add up to the distance to the world box.
TEST_F(VoxelTracking, RaysThroughThePhantomAgreeWithTheVoxelTables) {
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> pos(-5, 5), cosv(-1, 1), phi(0, 2 * M_PI);
  const int blk = region("BLKHOLE");
  int crossings = 0;
  for (int ray = 0; ray < 200; ++ray) {
    const double x = pos(rng), y = pos(rng), z = pos(rng);
    const double w = cosv(rng), f = phi(rng), st = std::sqrt(1 - w * w);
    const double u = st * std::cos(f), v = st * std::sin(f);
    SCOPED_TRACE(testing::Message() << "ray " << ray << " from " << x << ' ' << y << ' ' << z
                                    << " along " << u << ' ' << v << ' ' << w);
    ASSERT_EQ(locate(x, y, z, u, v, w), expected_region(x, y, z));
    struct Step {
      double from, len;
      int region;
    };
    std::vector<Step> steps;
    int here = expected_region(x, y, z);
    double travelled = 0;
    test::TraceResult r = first_step(x, y, z, u, v, w, 1e4);
    for (int n = 0; n < 100; ++n) {
      ASSERT_GT(r.irnext, 0) << "lost after " << travelled;
      steps.push_back({travelled, r.s, here});
      travelled += r.s;
      here = r.irnext;
      if (here == blk) break;
      r = next_step(r, 1e4);
    }
    ASSERT_EQ(here, blk);
    // Distance to the world box along the ray.
    double exit = 1e30;
    const double p[3] = {x, y, z}, d[3] = {u, v, w};
    for (int a = 0; a < 3; ++a)
      if (d[a] != 0) exit = std::min(exit, ((d[a] > 0 ? 100 : -100) - p[a]) / d[a]);
    EXPECT_NEAR(travelled, exit, 1e-9 * exit);
    for (const Step& s : steps) {
      const double t = s.from + s.len / 2;
      EXPECT_EQ(s.region, expected_region(x + t * u, y + t * v, z + t * w)) << "at " << t;
      EXPECT_EQ(locate(x + t * u, y + t * v, z + t * w, u, v, w), s.region) << "at " << t;
    }
    crossings += static_cast<int>(steps.size());
  }
  EXPECT_GT(crossings, 400); // the rays did cross voxels
}

} // namespace
} // namespace voran
