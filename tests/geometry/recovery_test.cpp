// Recovery of lost particles: the zone searches qvzlfx (the region a particle is about to
// enter) and qvzlmg (the end point of a curved step), and the recovery inside the geometry step
// (probe along the old direction, region swap, point search, push and search, discard).
#include "geometry/recovery.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/geometry_step.hpp"
#include "geometry/tracking_support.hpp"
#include "records/cmmdnr.hpp"
#include "records/qvzmat.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Spheres of radius 10 and 20 about the origin with nothing between them.
const char* kHole = R"(    0    0          A hole between two spheres
SPH IN     0.0 0.0 0.0 10.0
SPH OUT    0.0 0.0 0.0 20.0
RPP BLK    -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3
END
BLKHOLE 5 +BLK -OUT
INNER   5 +IN
END
GEOEND
)";

// Two regions that overlap: the sphere of radius 10 and the one of radius 5 inside it.
const char* kOverlap = R"(    0    0          Overlapping regions
SPH BIG    0.0 0.0 0.0 10.0
SPH SMALL  0.0 0.0 0.0 5.0
RPP BLK    -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3
END
BLKHOLE 5 +BLK -BIG
BIGR    5 +BIG
SMALLR  5 +SMALL
END
GEOEND
)";

struct Step {
  double ustep;
  int idisc, newreg, nsurf;
};

class Recovery : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    state_ = geofar_state;
    geofar_state = GeofarState{};
    cmmdnr_ = cmmdnr;
    for (int r = 1; r <= 20; ++r) medqvz_[r] = qvzmat.medqvz(r, 1);
    trackr.iprodc = 1;
  }
  void TearDown() override {
    geofar_state = state_;
    cmmdnr = cmmdnr_;
    for (int r = 1; r <= 20; ++r) qvzmat.medqvz(r, 1) = medqvz_[r];
    TrackingTest::TearDown();
  }

  void load(const char* text) {
    const int n = read(text);
    ASSERT_GT(n, 0);
    for (int r = 1; r <= n; ++r)
      qvzmat.medqvz(r, 1) = rgnm_view().get(r).trimmed() == "BLKHOLE" ? 1 : 3;
  }

  static Step step(double x, double y, double z, double u, double v, double w, int nreg,
                   double ustep, int nsurf = 0, int nfrom = 3) {
    mulbou.nulttc = 0;
    mulbou.tslttc(0) = 0;
    mulbou.multtc(0) = ltclcm.mlattc;
    Step s{ustep, 99, 99, nsurf};
    geofar(x, y, z, u, v, w, nreg, s.ustep, s.idisc, s.newreg, s.nsurf, nfrom);
    return s;
  }

  // qvzlfx at (x, y, z) along (u, v, w), skipping region ir and cell cell.
  static int lost_search(double x, double y, double z, double u, double v, double w, int ir,
                         int cell) {
    geocrs(u, v, w);
    parem.ir = ir;
    comlat.irlttc = cell;
    orgi.nmedg = -1;
    qvzlfx(x, y, z, ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), nsor_view(),
           ltcell_view());
    if (parem.irnext >= 0) { EXPECT_EQ(orgi.nmedg, parem.irnext); }
    return parem.irnext;
  }

  // qvzlmg at (x, y, z) along (u, v, w) for a particle that was in region ir, zone irp, cell.
  static int field_search(double x, double y, double z, double u, double v, double w, int ir,
                          int irp, int cell) {
    geocrs(u, v, w);
    parem.ir = ir;
    parem.irp = irp;
    comlat.irlttc = cell;
    qvzlmg(x, y, z, ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), ir1_view(),
           ir2_view(), ltcell_view());
    return parem.irnext;
  }

  std::string since(int unit, std::size_t from) { return output(unit).substr(from); }

private:
  GeofarState state_;
  Cmmdnr cmmdnr_;
  int medqvz_[21] = {};
};

TEST_F(Recovery, LostSearchSkipsTheParticlesOwnRegionAndDumpsOnlyWhenNothingHolds) {
  load(kHole);
  const int inner = region("INNER");
  // In the particle's own region only: lost, no dump.
  EXPECT_EQ(lost_search(0, 0, 0, 0, 0, 1, inner, 0), -3);
  EXPECT_EQ(orgi.nmedg, -1);
  EXPECT_THAT(output(kGeoOut), Not(HasSubstr("Exit being called from Qvzlfx")));
  // Not skipped: found.
  EXPECT_EQ(lost_search(0, 0, 0, 0, 0, 1, -1, -1), inner);
  EXPECT_EQ(comlat.irltnw, 0);
  EXPECT_EQ(parem.dist, 0);
  EXPECT_EQ(parem.xb(3), 0);
  // In the hole: lost, with the dump.
  EXPECT_EQ(lost_search(0, 0, 15, 0, 0, 1, inner, 0), -3);
  const std::string out = output(kGeoOut);
  EXPECT_THAT(out, HasSubstr("   **** KLOOP : "));
  EXPECT_THAT(out, HasSubstr("MA  array"));
  EXPECT_THAT(out, HasSubstr("FPD array"));
  EXPECT_THAT(out, HasSubstr("0 !!! Exit being called from Qvzlfx !!!"));
}

// On a boundary moving outward the region ahead is found, with the surface through the point.
TEST_F(Recovery, LostSearchOnABoundaryNamesTheSurface) {
  load(test::kNested);
  const int core = locate(0, 0, 0);
  EXPECT_EQ(lost_search(0, 0, 5, 0, 0, 1, core, 0), region("SHELL"));
  EXPECT_EQ(parem.nasc, 2); // S2, the second body
  EXPECT_NE(parem.lsurf, 0);
  EXPECT_EQ(norlat.irrnor, parem.irp);
  EXPECT_EQ(iror_view().get(parem.irp), region("SHELL"));
  // Moving inward from the same point: the particle's own region is skipped, the shell found
  // only beyond the margin is not there: the point ahead lies in the core.
  EXPECT_EQ(lost_search(0, 0, 5, 0, 0, -1, core, 0), -3);
  // Inside the lattice cell: the prototype region and the cell.
  EXPECT_EQ(lost_search(5, 0, 30, 1, 0, 0, -1, -1), region("PROTOM"));
  EXPECT_EQ(comlat.irltnw, 1);
}

TEST_F(Recovery, LostSearchPrefersZonesFoundBefore) {
  load(kOverlap);
  const PoolInts nsor = nsor_view();
  for (int k = 1; k <= gomloc.numr; ++k) nsor.set(k, 0);
  EXPECT_EQ(lost_search(0, 0, 0, 0, 0, 1, -1, -1), region("BIGR"));
  nsor.set(1, ir1_view().get(region("SMALLR")));
  nsor.set(2, 0);
  EXPECT_EQ(lost_search(0, 0, 0, 0, 0, 1, -1, -1), region("SMALLR"));
}

TEST_F(Recovery, FieldSearchFromTheOldZone) {
  load(test::kNested);
  const int shell = locate(0, 0, 7);
  const int irp = parem.irp;
  // Still in the old zone, and the same point again returns at once.
  EXPECT_EQ(field_search(0, 1, 7, 0, 0, 1, shell, irp, 0), shell);
  const int kloop = parem.kloop;
  EXPECT_EQ(field_search(0, 1, 7, 0, 0, 1, shell, irp, 0), shell);
  EXPECT_EQ(parem.kloop, kloop);
  // Out into a neighbour and into a region far away.
  EXPECT_EQ(field_search(0, 0, 12, 0, 0, 1, shell, irp, 0), region("AIR"));
  EXPECT_EQ(field_search(40, 0, 0, 1, 0, 0, shell, irp, 0), region("BOXES"));
  // A point in no region.
  EXPECT_EQ(field_search(0, 0, 150, 0, 0, 1, shell, irp, 0), region("BLKHOLE"));
}

TEST_F(Recovery, FieldSearchInAndOutOfALatticeCell) {
  load(test::kNested);
  const int protom = locate(5, 0, 30, 1, 0, 0);
  ASSERT_EQ(ltclcm.mlattc, 1);
  const int irp = parem.irp;
  // Still in the cell, into the pin of the prototype.
  EXPECT_EQ(field_search(0, 0, 30, 1, 0, 0, protom, irp, 1), region("PINR"));
  EXPECT_EQ(comlat.irltnw, 1);
  // Out of the cell into the air around it.
  EXPECT_EQ(field_search(5, 0, 45, 0, 0, 1, protom, irp, 1), region("AIR"));
  EXPECT_EQ(comlat.irltnw, 0);
  // From outside into the cell.
  const int air = locate(0, 0, 15);
  EXPECT_EQ(field_search(5, 0, 25, 0, 0, 1, air, parem.irp, 0), region("PROTOM"));
  EXPECT_EQ(comlat.irltnw, 1);
}

TEST_F(Recovery, FieldSearchFromARegionHostingACellStopsTheRun) {
  load(test::kNested);
  const std::string out = stop_of([&] { field_search(5, 0, 30, 0, 0, 1, region("LATR"), 1, 0); });
  EXPECT_THAT(out, HasSubstr(" *** Qvzlmg: Irltgg, Irlttc, Ir, Ilthlp"));
  EXPECT_THAT(out, HasSubstr("QVZLMG"));
}

// After a step from the core into the shell the caller still claims the core: the swap to the
// shell confirms it with a probe and returns a step of 0 into the shell.
TEST_F(Recovery, RegionSwapToWhereTheLastStepEnded) {
  load(test::kNested);
  const int core = locate(0, 0, 0);
  Step s = step(0, 0, 0, 0, 0, 1, core, 100);
  ASSERT_EQ(s.newreg, region("SHELL"));
  ltclcm.mlattc = 0;
  s = step(0, 0, 6, 0, 0, 1, core, 10);
  EXPECT_EQ(s.idisc, 0);
  EXPECT_EQ(s.ustep, 0);
  EXPECT_EQ(s.newreg, region("SHELL"));
  EXPECT_EQ(s.nsurf, 0);
  EXPECT_EQ(geofar_state.iswap, 1);
  EXPECT_EQ(geofar_state.ierrcn, 0);
  EXPECT_EQ(geofar_state.istop, -20); // cured without a point search
}

// A first failure with a deflection in the step and an old direction that stays in the region:
// a tenth of the probe in the region, and the artefact mark makes the redone step a fifth.
TEST_F(Recovery, OldDirectionProbeMarksAnArtefact) {
  load(test::kNested);
  const int core = locate(0, 0, 0);
  comeps.dsmamx = 1e-4;
  mulbou.llda = true;
  mulbou.uold = 0;
  mulbou.vold = 0;
  mulbou.wold = -1;
  Step s = step(0, 0, 5 + 1e-12, 0, 0, 1, core, 10);
  EXPECT_EQ(s.idisc, 0);
  EXPECT_EQ(s.newreg, core);
  EXPECT_EQ(s.nsurf, 0);
  EXPECT_TRUE(mulbou.lartef);
  const double diseps = std::min(std::max(1e-8, 8e-12 * (5 + 1e-12)), 0.01 * 10 + 0.19 * 1e-8);
  EXPECT_NEAR(s.ustep, 0.1 * diseps, 1e-12 * diseps);
  mulbou.llda = false;
  mulbou.lagain = true;
  s = step(0, 0, 0, 0, 0, 1, core, 4);
  EXPECT_DOUBLE_EQ(s.ustep, 0.8);
}

// A boundary with no zone beyond skips the retries; the search at the particle finds only its
// own region, which is no success; the push finds the region again.
TEST_F(Recovery, NoZoneBeyondGoesToTheSearchAndThePush) {
  load(kHole);
  const int inner = region("INNER");
  mulbou.llda = true;
  mulbou.wold = 1;
  const Step s = step(0, 0, 0, 0, 0, 1, inner, 100);
  EXPECT_EQ(s.idisc, 0);
  EXPECT_EQ(s.newreg, inner);
  EXPECT_FALSE(mulbou.lartef);
  const double diseps = std::max(1e-4 * comeps.dsmamx, 0.0);
  EXPECT_DOUBLE_EQ(s.ustep, std::min(diseps, 20.0));
  EXPECT_EQ(geofar_state.ierrcn, 1);
  EXPECT_EQ(geofar_state.istop, -19);
  const std::string err = output(15);
  EXPECT_THAT(err, HasSubstr(" Geofar: Particle in region     2 (cell #    0) in position"));
  EXPECT_THAT(err, HasSubstr(" is now causing trouble, requesting a step of"));
  EXPECT_THAT(err, HasSubstr(", error count:  0"));
  EXPECT_THAT(err, HasSubstr(" Try again to establish the current region  moving the particle"));
  EXPECT_THAT(err, HasSubstr(" We succeeded in saving the particle:  current region is n.     2"));
}

// From the sixth consecutive failure on, the particle is pushed without a search where it is;
// a push into no region discards it.
TEST_F(Recovery, SixthFailurePushesAndNoRegionDiscards) {
  load(kHole);
  const int inner = region("INNER");
  geofar_state.iswap = 6;
  geofar_state.ierrcn = 5;
  comeps.dsmamx = 1e-4;
  Step s = step(0, 0, 15, 0, 0, 1, inner, 1e-8);
  EXPECT_EQ(s.idisc, 1);
  EXPECT_DOUBLE_EQ(s.ustep, 0.2e-8);
  EXPECT_THAT(output(11), HasSubstr(" Particle discarded because inside no known region."));
  EXPECT_THAT(output(15), HasSubstr(" Particle discarded because inside no known region."));
}

// A particle found in the black hole is put back there to be discarded by the caller.
TEST_F(Recovery, FoundInTheBlackHole) {
  load(test::kNested);
  geofar_state.iswap = 6;
  const int air = locate(0, 0, 90);
  const Step s = step(0, 0, 100.5, 0, 0, 1, air, 1);
  EXPECT_EQ(s.idisc, -1);
  EXPECT_EQ(s.newreg, region("BLKHOLE"));
  EXPECT_EQ(s.ustep, 0);
  EXPECT_EQ(geofar_state.irsave, region("BLKHOLE"));
}

} // namespace
} // namespace voran
