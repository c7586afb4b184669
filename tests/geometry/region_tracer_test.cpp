// The region tracer: distance and region beyond along rays through spheres, boxes, a plane that
// splits a region, a lattice cell entered and left, the black hole; the step end, learning of
// neighbours, the lost particle, a boundary without a zone beyond, and random rays checked
// against point location.
#include "geometry/region_tracer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "geometry/tracking_support.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;

class RegionTracer : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    ASSERT_EQ(read(test::kNested), 8);
  }
};

// Boundary after boundary along one ray: the step length of each call and the region and cell
// beyond.
TEST_F(RegionTracer, RaysThroughEveryKindOfBoundary) {
  struct Crossing {
    double s;
    const char* beyond;
    int cell;
  };
  struct Ray {
    double x, y, z, u, v, w;
    std::vector<Crossing> crossings;
  };
  const Ray rays[] = {
      // Up the z axis: spheres, the AIR zone below the cell, into the cell (the pin of the
      // mirrored prototype), out of the cell where the prototype ends with it, across the plane
      // that splits AIR (no region boundary), out of the world.
      {0,
       0,
       0,
       0,
       0,
       1,
       {{5, "SHELL", 0}, {5, "AIR", 0}, {10, "PINR", 1}, {20, "AIR", 0}, {60, "BLKHOLE", 0}}},
      // Along x: spheres and the second zone of BOXES.
      {0,
       0,
       0,
       1,
       0,
       0,
       {{5, "SHELL", 0}, {5, "AIR", 0}, {20, "BOXES", 0}, {20, "AIR", 0}, {50, "BLKHOLE", 0}}},
      // Inside the cell across the pin: the prototype's regions, the cell kept; then out of the
      // cell through its side, which the prototype box shares.
      {-5, 0, 30, 1, 0, 0, {{2, "PINR", 1}, {6, "PROTOM", 1}, {7, "AIR", 0}}},
      // Down into the top of the cell off the pin: PROTOM of the cell, then out through its
      // bottom into AIR and into the shell.
      {5, 5, 45, 0, 0, -1, {{5, "PROTOM", 1}, {20, "AIR", 0}}},
  };
  for (const Ray& r : rays) {
    SCOPED_TRACE(std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.z));
    test::TraceResult t = first_step(r.x, r.y, r.z, r.u, r.v, r.w, 1000);
    for (std::size_t i = 0; i < r.crossings.size(); ++i) {
      SCOPED_TRACE(i);
      if (i > 0) t = next_step(t, 1000);
      EXPECT_NEAR(t.s, r.crossings[i].s, 1e-9);
      EXPECT_EQ(t.irnext, region(r.crossings[i].beyond));
      EXPECT_EQ(t.irltnw, r.crossings[i].cell);
      EXPECT_EQ(t.markg, 0);
      EXPECT_GT(t.nasc, 0);
      EXPECT_EQ(iror_view().get(t.irp), t.irnext);
    }
  }
}

// The cell chain of a call that enters the cell: link 0 outside, link 1 in the cell.
TEST_F(RegionTracer, ChainOfCellsCrossed) {
  test::TraceResult t = first_step(0, 0, 15, 0, 0, 1, 1000);
  EXPECT_NEAR(t.s, 5, 1e-9);
  EXPECT_EQ(t.irltnw, 1);
  ASSERT_EQ(comlat.nrltgg, 1);
  EXPECT_EQ(comlat.jrltgg(0), 0);
  EXPECT_EQ(comlat.jrltgg(1), 1);
  EXPECT_NEAR(comlat.sltchn(0), 5, 1e-9);
  EXPECT_NEAR(comlat.sltchn(1), 5, 1e-9);
  // The prototype ray: the mirrored z.
  EXPECT_NEAR(comlat.sb(3), -15, 1e-12);
  EXPECT_EQ(comlat.ub(3), -1);
}

TEST_F(RegionTracer, StepEndsBeforeOrAtTheBoundary) {
  // Well before the boundary: the step ends in the region.
  test::TraceResult t = first_step(0, 0, 0, 0, 0, 1, 2);
  EXPECT_DOUBLE_EQ(t.s, 2);
  EXPECT_EQ(t.irnext, region("CORE"));
  EXPECT_EQ(t.markg, 1);
  EXPECT_DOUBLE_EQ(parem.dist, 2);
  EXPECT_TRUE(cmnear.ldnear);
  EXPECT_NEAR(cmnear.dsnear, 5 - 3 * mulbou.dsmall, 1e-9);
  // Ending on the boundary: it is crossed at the step end.
  for (const double end : {5.0, 5.0 - 1e-13}) {
    t = first_step(0, 0, 1e-3, 0, 0, 1, end - 1e-3);
    EXPECT_EQ(t.irnext, region("SHELL")) << end;
    EXPECT_EQ(t.markg, 0);
    EXPECT_LE(t.s, end - 1e-3);
  }
  // A continuation never trusts the nearest-boundary distance.
  t = next_step(t, 1);
  EXPECT_FALSE(cmnear.ldnear);
  EXPECT_EQ(cmnear.dsnear, 0);
  EXPECT_EQ(t.markg, 1);
}

// The first crossing of a surface finds the zone beyond by the full scan and records it after
// the exit body entry; the second crossing finds it there.
TEST_F(RegionTracer, ZonesBeyondASurfaceAreLearned) {
  const int ldata0 = gomloc.ldata;
  test::TraceResult t = first_step(0, 0, 0, 1, 0, 0, 1000);
  ASSERT_EQ(t.irnext, region("SHELL"));
  const int core = parem.irp == 0 ? 0 : ir1_view().get(region("CORE"));
  const int entry = locreg_view().get(core) + 1; // CORE's only body entry: +S2
  EXPECT_EQ(ma_view().get(entry + 2), t.irp);
  EXPECT_EQ(gomloc.ldata, ldata0);
  // Another ray through the same surface: found in the list, nothing appended.
  t = first_step(0, 0, 0, 0, 1, 0, 1000);
  EXPECT_EQ(t.irnext, region("SHELL"));
  EXPECT_EQ(gomloc.ldata, ldata0);
  // The shell's -S2 surface leads back into CORE, its +S1 surface to AIR (two zones
  // possible): a second learned zone beyond +S1 is appended as a node at ldata.
  t = next_step(t, 1000); // out of the shell at y = 10 into AIR, zone below z = 50
  EXPECT_EQ(t.irnext, region("AIR"));
  const int shell_s1 = locreg_view().get(ir1_view().get(region("SHELL"))) + 1;
  EXPECT_EQ(ma_view().get(shell_s1 + 2), t.irp);
  EXPECT_EQ(gomloc.ldata, ldata0);
}

// A particle said to be in a region whose zones do not hold it: lost after the retry ladder.
TEST_F(RegionTracer, LostParticle) {
  first_step(0, 0, 0, 0, 0, 1, 1);
  parem.ir = region("CORE");
  parem.xb(3) = 60;
  parem.nasc = -1;
  orgi.dist0 = 10;
  const test::TraceResult t = trace();
  EXPECT_EQ(t.irnext, -3);
  EXPECT_EQ(t.irltnw, -1);
  EXPECT_EQ(cmnear.dsnear, 0);
}

// A ray or step that is not a number is lost, not compared (the traps are on).
TEST_F(RegionTracer, NotANumberIsLost) {
  first_step(0, 0, 0, 0, 0, 1, 1);
  test::FpTraps traps;
  parem.nasc = -1;
  orgi.dist0 = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(trace().irnext, -3);
  orgi.dist0 = 1;
  parem.wb(2) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(trace().irnext, -3);
}

TEST_F(RegionTracer, ToleranceFloorGrowsWithCoordinatesOnlyForTheDefaultAccuracy) {
  comeps.dsmamx = 1e-4;
  comeps.dsmstd = std::max(comeps.epsx10, 1e-6 * comeps.dsmamx);
  first_step(4000, 0, 0, 1, 0, 0, 10);
  EXPECT_DOUBLE_EQ(g1state.xdsmxb, 2); // sqrt(8000 / 2000)
  first_step(500, 0, 0, 1, 0, 0, 10);
  EXPECT_DOUBLE_EQ(g1state.xdsmxb, 1);
  comeps.dsmamx = 2e-4;
  first_step(4000, 0, 0, 1, 0, 0, 10);
  EXPECT_DOUBLE_EQ(g1state.xdsmxb, 1);
}

TEST_F(RegionTracer, PositionAndReset) {
  test::TraceResult t = first_step(1, 2, 0, 0, 0, 1, 1000);
  double x = 0, y = 0, z = 0, d = 0;
  g1pos(x, y, z, d);
  EXPECT_DOUBLE_EQ(d, t.s);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(z, t.s);
  g1rst();
  EXPECT_EQ(mulbou.dsmall, 5e-16);
  EXPECT_EQ(g1state.dsmold, comeps.dsmamx);
  // The next step raises the tolerance from its floor again.
  first_step(0, 0, 0, 0, 0, 1, 1000);
  EXPECT_GT(mulbou.dsmall, 5e-16);
}

// Random rays from points of the world to its boundary: at every step the region found at the
// middle of the step is the region tracked, the region found just past its end is the one the
// tracer said lies beyond, and the steps add up to the chord to the world's boundary.
TEST_F(RegionTracer, RandomRaysAgreeWithPointLocation) {
  std::mt19937_64 gen(20261217);
  std::uniform_real_distribution<double> pos(-45, 45), cosz(-1, 1), phi(0, 2 * M_PI);
  int crossings = 0, cells = 0;
  for (int ray = 0; ray < 1500; ++ray) {
    const double x0 = pos(gen), y0 = pos(gen), z0 = pos(gen);
    const double c = cosz(gen), f = phi(gen), sn = std::sqrt(1 - c * c);
    const double u = sn * std::cos(f), v = sn * std::sin(f), w = c;
    // Chord to the world box.
    double chord = 1e30;
    const double p[3] = {x0, y0, z0}, d[3] = {u, v, w};
    for (int i = 0; i < 3; ++i)
      if (d[i] != 0) chord = std::min(chord, ((d[i] > 0 ? 100 : -100) - p[i]) / d[i]);
    SCOPED_TRACE(ray);
    test::TraceResult t = first_step(x0, y0, z0, u, v, w, 1e4);
    int here = parem.ir, cell = comlat.irlttc;
    double travelled = 0;
    for (int n = 0; n < 50; ++n) {
      ASSERT_GE(t.irnext, 1) << x0 << ' ' << y0 << ' ' << z0 << ' ' << u << ' ' << v << ' ' << w
                             << " step " << n << " from " << here << " cell " << cell << " at "
                             << travelled;
      ASSERT_EQ(t.markg, 0);
      const double a = travelled, b = travelled + t.s;
      travelled = b;
      // Check with point location, keeping the tracer's ray for the continuation (the search
      // stamp only moves forward).
      const Parem pm = parem;
      const auto cl = std::make_unique<Comlat>(comlat);
      const Norlat nl = norlat;
      const Cmnear cn = cmnear;
      const Orgi og = orgi;
      const double dsmall = mulbou.dsmall;
      const double mid = 0.5 * (a + b);
      EXPECT_EQ(locate(x0 + mid * u, y0 + mid * v, z0 + mid * w, u, v, w), here) << mid;
      EXPECT_EQ(ltclcm.mlattc, cell);
      const double past = b + 1e-7;
      EXPECT_EQ(locate(x0 + past * u, y0 + past * v, z0 + past * w, u, v, w), t.irnext) << b;
      EXPECT_EQ(ltclcm.mlattc, t.irltnw);
      const int kloop = parem.kloop, kmloop = parem.kmloop;
      parem = pm;
      parem.kloop = kloop;
      parem.kmloop = kmloop;
      kloop_advance(); // no body result of the point searches may pass for one of this ray
      comlat = *cl;
      norlat = nl;
      cmnear = cn;
      orgi = og;
      mulbou.dsmall = dsmall;
      ++crossings;
      if (t.irltnw != 0) ++cells;
      if (t.irnext == region("BLKHOLE")) break;
      here = t.irnext;
      cell = t.irltnw;
      t = next_step(t, 1e4);
    }
    EXPECT_EQ(t.irnext, region("BLKHOLE"));
    EXPECT_NEAR(travelled, chord, 1e-9 * chord);
  }
  // Enough rays cross the inner bodies and the lattice cell to matter.
  EXPECT_GT(crossings, 1500);
  EXPECT_GT(cells, 40);
}

// A geometry with a hole: no zone lies beyond the boundary of the inner sphere.
TEST(RegionTracerHole, NoZoneBeyondIsReportedAndTooManyStopTheRun) {
  class Hole : public test::TrackingTest {
  public:
    void TestBody() override {}
    void run() {
      SetUp();
      ASSERT_EQ(read(R"(    0    0          A hole between two spheres
SPH IN     0.0 0.0 0.0 10.0
SPH OUT    0.0 0.0 0.0 20.0
RPP BLK    -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3
END
BLKHOLE 5 +BLK -OUT
INNER   5 +IN
END
GEOEND
)"),
                2);
      for (int i = 1; i <= 100; ++i) {
        const test::TraceResult t = first_step(0, 0, 0, 0, 0, 1, 100);
        ASSERT_EQ(t.irnext, -33);
        EXPECT_EQ(t.irltnw, -1);
      }
      EXPECT_THAT(output(kGeoOut),
                  HasSubstr(" Exit being called from QVZAG1, next region not found."));
      EXPECT_THAT(output(kGeoOut), HasSubstr("MA " + std::string(47, ' ') + " ARRAY"));
      const std::string stop = stop_of([] { first_step(0, 0, 0, 0, 0, 1, 100); });
      EXPECT_THAT(stop, HasSubstr("TOO MANY ERRORS IN GEOMETRY"));
      TearDown();
    }
  } hole;
  hole.run();
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// A cell whose prototype begins with a sliver thinner than the cell tolerance where the ray
// enters: the new-cell guard steps over it, reports it, and the search finds the prototype
// region behind it.
TEST(RegionTracerSliver, NewCellGuardStepsOverAPrototypeSliver) {
  class Sliver : public test::TrackingTest {
  public:
    void TestBody() override {}
    void run() {
      SetUp();
      ASSERT_EQ(read(R"(    0    0          A lattice cell whose prototype starts with a sliver
RPP BLK    -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3
RPP WORLD  -100.0 100.0 -100.0 100.0 -100.0 100.0
RPP CELLB  -10.0 10.0 -10.0 10.0 20.0 40.0
RPP PROTO  -10.0 10.0 -10.0 10.0 -40.0 -20.0
XYP SLV    -20.0000000003
END
BLKHOLE 5 +BLK -WORLD
AIR     5 +WORLD -CELLB -PROTO
PROTOM  5 +PROTO +SLV
THIN    5 +PROTO -SLV
LATR    5 +CELLB
END
LATTICE   LATR
GEOEND
)"),
                5);
      const test::TraceResult t = first_step(0, 0, 10, 0, 0, 1, 1000);
      EXPECT_EQ(t.irnext, region("PROTOM"));
      EXPECT_EQ(t.irltnw, 1);
      EXPECT_GT(t.s, 10);
      EXPECT_LT(t.s, 10 + 1e-8);
      EXPECT_THAT(output(15), HasSubstr(" !!! Possible new lattice rounding issue "));
      EXPECT_THAT(output(15), HasSubstr(" IRNEXT, IRLTGG, SNBMIN, SLTMIN, SNBDIF, DSMLTT"));
      TearDown();
    }
  } sliver;
  sliver.run();
}

} // namespace
} // namespace voran
