// The geometry step of field chords: every chord a new ray, the retries along the chord
// direction and the old direction, the point search, and random chords through the nested
// geometry checked against point location.
#include "geometry/field_step.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "records/cmmdnr.hpp"
#include "records/comeps.hpp"
#include "records/qvzmat.hpp"
#include "tracking_support.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;

struct Chord {
  double ustep;
  int idisc, newreg, nsurf, iflag;
};

class FieldStep : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    state_ = geomtr_state;
    geomtr_state = GeomtrState{};
    cmmdnr_ = cmmdnr;
    for (int r = 1; r <= 20; ++r) medqvz_[r] = qvzmat.medqvz(r, 1);
    trackr.iprodc = 1;
    const int n = read(test::kNested);
    ASSERT_GT(n, 0);
    for (int r = 1; r <= n; ++r)
      qvzmat.medqvz(r, 1) = rgnm_view().get(r).trimmed() == "BLKHOLE" ? 1 : 3;
    comeps.dsmamx = 1e-4;
  }
  void TearDown() override {
    geomtr_state = state_;
    cmmdnr = cmmdnr_;
    for (int r = 1; r <= 20; ++r) qvzmat.medqvz(r, 1) = medqvz_[r];
    TrackingTest::TearDown();
  }

  static Chord chord(double x, double y, double z, double u, double v, double w, int nreg,
                     double ustep, int iflag = 0, int nsurf = 0) {
    mulbou.nulttc = 0;
    mulbou.tslttc(0) = 0;
    mulbou.multtc(0) = ltclcm.mlattc;
    Chord c{ustep, 99, 99, nsurf, iflag};
    geomtr(x, y, z, u, v, w, nreg, c.ustep, c.idisc, c.newreg, c.nsurf, 21, c.iflag);
    return c;
  }

  // Region (and cell) of a point, leaving the tracking state as it was.
  static int region_at(double x, double y, double z, double u, double v, double w, int& cell) {
    const Parem pm = parem;
    const auto cl = std::make_unique<Comlat>(comlat);
    const Norlat nl = norlat;
    const Cmnear cn = cmnear;
    const Orgi og = orgi;
    const Ltclcm lt = ltclcm;
    const double dsmall = mulbou.dsmall;
    const int r = locate(x, y, z, u, v, w);
    cell = ltclcm.mlattc;
    const int kloop = parem.kloop, kmloop = parem.kmloop;
    parem = pm;
    parem.kloop = kloop;
    parem.kmloop = kmloop;
    kloop_advance();
    comlat = *cl;
    norlat = nl;
    cmnear = cn;
    orgi = og;
    ltclcm = lt;
    mulbou.dsmall = dsmall;
    return r;
  }

  // The retry length for a chord starting at (0, 0, z) with step ustep.
  static double retry_length(double z, double ustep) {
    return std::min(std::max(0.01 * comeps.dsmamx, 8e-12 * std::fabs(z)), 0.2 * ustep);
  }

private:
  GeomtrState state_;
  Cmmdnr cmmdnr_;
  int medqvz_[21] = {};
};

// Random chords of random lengths, each a new ray from where the last one ended, from points of
// the world box to its boundary: the region at the middle of every chord is the one geomtr was
// told the particle is in, and the chords add up to the distance to the box's boundary.
TEST_F(FieldStep, RandomChordsAgreeWithPointLocationAndAddUpToTheBox) {
  std::mt19937_64 gen(20261217);
  std::uniform_real_distribution<double> pos(-90, 90), tgt(-30, 30), len(0.5, 12);
  int crossings = 0, cell_chords = 0;
  for (int ray = 0; ray < 300; ++ray) {
    const double p[3] = {pos(gen), pos(gen), pos(gen)};
    double d[3] = {tgt(gen) - p[0], tgt(gen) - p[1], tgt(gen) - p[2]};
    const double norm = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& c : d) c /= norm;
    double u = d[0], v = d[1], w = d[2];
    mulbou.umag = u;
    mulbou.vmag = v;
    mulbou.wmag = w;
    SCOPED_TRACE("ray " + std::to_string(ray));
    int nreg = locate(p[0], p[1], p[2], u, v, w);
    double travelled = 0;
    int n = 0;
    for (; n < 1000; ++n) {
      const int cell = ltclcm.mlattc;
      const Chord c = chord(p[0] + travelled * u, p[1] + travelled * v, p[2] + travelled * w, u, v,
                            w, nreg, len(gen));
      ASSERT_EQ(c.idisc, 0) << "at " << travelled;
      ASSERT_EQ(c.iflag, 0) << "at " << travelled;
      const double mid = travelled + 0.5 * c.ustep;
      int mcell = -9;
      EXPECT_EQ(region_at(p[0] + mid * u, p[1] + mid * v, p[2] + mid * w, u, v, w, mcell), nreg)
          << "at " << mid;
      EXPECT_EQ(mcell, cell) << "at " << mid;
      travelled += c.ustep;
      if (cell != 0) ++cell_chords;
      if (c.newreg == -1) break;
      if (c.newreg != nreg) {
        ++crossings;
        EXPECT_GT(c.nsurf, 0);
        // The crossing point is kept for the boundary normal.
        EXPECT_NEAR(mulbou.xnorml, p[0] + travelled * u, 1e-9);
        EXPECT_NEAR(mulbou.znorml, p[2] + travelled * w, 1e-9);
      }
      nreg = c.newreg;
    }
    ASSERT_LT(n, 1000);
    double exit = 1e30;
    for (int i = 0; i < 3; ++i)
      if (d[i] != 0) exit = std::min(exit, ((d[i] > 0 ? 100 : -100) - p[i]) / d[i]);
    EXPECT_NEAR(travelled, exit, 1e-9 * exit);
  }
  EXPECT_GT(crossings, 300);
  EXPECT_GT(cell_chords, 20);
}

TEST_F(FieldStep, EveryChordStartsANewRay) {
  const int core = locate(0, 0, 0);
  Chord c = chord(0, 0, 0, 0, 0, 1, core, 100);
  ASSERT_EQ(c.newreg, region("SHELL"));
  ASSERT_GT(c.nsurf, 0);
  EXPECT_DOUBLE_EQ(c.ustep, 5);
  // nsurf set on entry: the chord is still measured from its own start, not along the old ray.
  ltclcm.mlattc = 0;
  c = chord(1, 0, 0, 1, 0, 0, core, 100, 0, 1);
  EXPECT_EQ(c.newreg, region("SHELL"));
  EXPECT_DOUBLE_EQ(c.ustep, 4);
  EXPECT_EQ(c.iflag, 0);
}

TEST_F(FieldStep, CrossingWithoutALatticeChainTakesTheCellBeyond) {
  // Out of lattice cell 1 into the air.
  const int protom = locate(5, 0, 30, 0, 0, 1);
  ASSERT_EQ(ltclcm.mlattc, 1);
  const Chord c = chord(5, 0, 30, 0, 0, 1, protom, 100);
  EXPECT_EQ(c.newreg, region("AIR"));
  EXPECT_DOUBLE_EQ(c.ustep, 10);
  EXPECT_EQ(ltclcm.newlat, 0);
  // The call's chain has no link beyond the one it started in (cell 1): the cell before the
  // last change is taken as the cell beyond.
  ASSERT_EQ(comlat.nrltgg, 0);
  ASSERT_EQ(comlat.jrltgg(0), 1);
  EXPECT_EQ(ltclcm.mlatm1, 0);
}

// A particle claimed by the core but standing just outside it, heading out: the chord fails.
struct Retry {
  const char* name;
  double mag[3], old[3];
  bool llda;
  int iflag_in, iflag_out;
  bool lartef;
  const char* newreg;
};

TEST_F(FieldStep, FailedChordRetriesThenSearches) {
  const Retry cases[] = {
      {"chord direction", {0, 0, -1}, {0, 0, 0}, false, 0, 1, false, "CORE"},
      {"old direction", {0, 0, 1}, {0, 0, -1}, true, 0, 2, true, "CORE"},
      {"no retry asked", {0, 0, -1}, {0, 0, -1}, true, 1, -1, false, "SHELL"},
      {"no direction works", {0, 0, 1}, {0, 0, 1}, true, 0, -1, false, "SHELL"},
  };
  const double z = 5 + 1e-12;
  for (const Retry& r : cases) {
    SCOPED_TRACE(r.name);
    geomtr_state = GeomtrState{};
    const int core = locate(0, 0, 0);
    mulbou.umag = r.mag[0];
    mulbou.vmag = r.mag[1];
    mulbou.wmag = r.mag[2];
    mulbou.uold = r.old[0];
    mulbou.vold = r.old[1];
    mulbou.wold = r.old[2];
    mulbou.llda = r.llda;
    mulbou.lartef = false;
    const Chord c = chord(0, 0, z, 0, 0, 1, core, 10, r.iflag_in, 7);
    EXPECT_EQ(c.iflag, r.iflag_out);
    EXPECT_EQ(c.idisc, 0);
    EXPECT_EQ(c.newreg, region(r.newreg));
    EXPECT_EQ(c.nsurf, 0);
    EXPECT_EQ(mulbou.lartef, r.lartef);
    if (r.iflag_out > 0) {
      // Half of the short chord, which stayed in the core; no point search.
      EXPECT_NEAR(c.ustep, 0.5 * retry_length(z, 10), 1e-9 * retry_length(z, 10));
      EXPECT_EQ(geomtr_state.istop, -20);
      EXPECT_EQ(geomtr_state.ierrcn, 0);
    } else {
      // Found by the search where it stands: no step.
      EXPECT_EQ(c.ustep, 0);
      EXPECT_EQ(geomtr_state.istop, -19);
      EXPECT_EQ(geomtr_state.ierrcn, 1);
    }
  }
  const std::string err = output(15);
  EXPECT_THAT(err, HasSubstr(" Geomtr: Particle in region     4 (cell #    0) in position"));
  EXPECT_THAT(err, HasSubstr(" Nfrom:    21 Ntrack: "));
  EXPECT_THAT(err, HasSubstr(", lagain, lstnew, lsense"));
  EXPECT_THAT(err, HasSubstr(" We succeeded in saving the particle:  current region is n.     3"));
}

TEST_F(FieldStep, SixthFailurePushesAndTheRunStopsAtTheLimit) {
  // A region claimed at a point in no region at all, after five failing calls: no retries, no
  // search in place; the push finds nothing and the particle is discarded.
  const int core = locate(0, 0, 0);
  geomtr_state.ierrcn = 5;
  mulbou.umag = 0;
  mulbou.vmag = 0;
  mulbou.wmag = -1;
  Chord c = chord(0, 0, 2e4, 0, 0, 1, core, 1e-8);
  EXPECT_EQ(c.iflag, -1);
  EXPECT_EQ(c.idisc, 1);
  EXPECT_DOUBLE_EQ(c.ustep, 0.2e-8);
  EXPECT_THAT(output(11), HasSubstr(" Particle discarded because inside no known region."));
}

// geomtr counts its failing calls on its own: with fewer than 10,000 searches the 121st stops
// the run, naming geomtr.
TEST_F(FieldStep, TooManyFailingChordsStopTheRun) {
  const int core = locate(0, 0, 0);
  for (int i = 1; i <= 120; ++i) {
    const Chord c = chord(0, 0, 60, 0, 0, 1, core, 10, 1);
    ASSERT_EQ(c.idisc, 0) << i;
    ASSERT_EQ(c.newreg, region("AIR")) << i;
    ASSERT_EQ(c.iflag, -1) << i;
  }
  EXPECT_EQ(geomtr_state.istop, 100);
  EXPECT_LT(parem.kloop, 10000);
  const std::string out = stop_of([&] { chord(0, 0, 60, 0, 0, 1, core, 10, 1); });
  EXPECT_THAT(out,
              HasSubstr(" Abort called from GEOMTR reason  TOO MANY ERRORS IN GEOMETRY: STOP"));
}

TEST_F(FieldStep, BlackHoleAndNotANumberAreDiscardedWithoutTracing) {
  const int kloop = parem.kloop;
  ltclcm.mlattc = 0;
  Chord c = chord(0, 0, 150, 0, 0, 1, region("BLKHOLE"), 7.5);
  EXPECT_EQ(c.idisc, 1);
  EXPECT_EQ(c.ustep, 7.5);
  EXPECT_EQ(c.newreg, region("BLKHOLE"));
  EXPECT_EQ(parem.kloop, kloop);
  c = chord(0, std::nan(""), 0, 0, 0, 1, region("CORE"), 1);
  EXPECT_EQ(c.idisc, 1);
  EXPECT_EQ(c.iflag, -1);
}

} // namespace
} // namespace voran
