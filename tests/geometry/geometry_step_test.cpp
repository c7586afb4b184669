// The geometry step: random rays through every body type and a lattice cell checked against
// point location and the chord of the enclosing sphere; the step cases (black hole, step inside
// the region, boundary into the black hole, continuation of a ray, renormalised directions, the
// artefact mark, the lattice-cell list); the run-wide limit on failing steps.
#include "geometry/geometry_step.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "geometry/body_tracer.hpp"
#include "geometry/tracking_support.hpp"
#include "records/cmmdnr.hpp"
#include "records/qvzmat.hpp"
#include "records/rtdfcm.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;

struct Step {
  double ustep;
  int idisc, newreg, nsurf;
};

class GeometryStep : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    state_ = geofar_state;
    geofar_state = GeofarState{};
    cmmdnr_ = cmmdnr;
    for (int r = 1; r <= 40; ++r) medqvz_[r] = qvzmat.medqvz(r, 1);
    trackr.iprodc = 1;
  }
  void TearDown() override {
    geofar_state = state_;
    cmmdnr = cmmdnr_;
    for (int r = 1; r <= 40; ++r) qvzmat.medqvz(r, 1) = medqvz_[r];
    TrackingTest::TearDown();
  }

  // Reads a geometry; the region called BLKHOLE gets the black hole, the others a material.
  void load(const std::string& text) {
    const int n = read(text);
    ASSERT_GT(n, 0);
    ASSERT_LE(n, 40);
    for (int r = 1; r <= n; ++r)
      qvzmat.medqvz(r, 1) = rgnm_view().get(r).trimmed() == "BLKHOLE" ? 1 : 3;
  }

  // Starts a transport step as a transport loop does, and calls the geometry step.
  static Step step(double x, double y, double z, double u, double v, double w, int nreg,
                   double ustep, int nsurf = 0, int nfrom = 3) {
    mulbou.nulttc = 0;
    mulbou.tslttc(0) = 0;
    mulbou.multtc(0) = ltclcm.mlattc;
    Step s{ustep, 99, 99, nsurf};
    geofar(x, y, z, u, v, w, nreg, s.ustep, s.idisc, s.newreg, s.nsurf, nfrom);
    return s;
  }

  // Region (and cell, in `cell`) of a point, leaving the tracking state of the step as it was
  // (the search generation only moves forward).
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

  int cell_steps_ = 0; // steps made inside a lattice cell

  // Tracks random rays aimed at the middle of the world from points of the world to its
  // boundary with the geometry step; `crossings` counts the boundaries crossed.  `chord` gives
  // the distance from a point to the world's boundary along a direction.
  template <class Chord>
  void random_rays(int nrays, double half, double target, Chord chord, std::uint64_t seed,
                   int& crossings) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> pos(-half, half), tgt(-target, target);
    crossings = 0;
    for (int ray = 0; ray < nrays; ++ray) {
      const double p[3] = {pos(gen), pos(gen), pos(gen)};
      double d[3] = {tgt(gen) - p[0], tgt(gen) - p[1], tgt(gen) - p[2]};
      const double norm = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      for (double& c : d) c /= norm;
      double u = d[0], v = d[1], w = d[2];
      SCOPED_TRACE("ray " + std::to_string(ray));
      int nreg = locate(p[0], p[1], p[2], u, v, w);
      int nsurf = 0;
      double travelled = 0;
      int n = 0;
      for (; n < 200; ++n) {
        double x = p[0] + travelled * u, y = p[1] + travelled * v, z = p[2] + travelled * w;
        const int cell = ltclcm.mlattc;
        const Step s = step(x, y, z, u, v, w, nreg, 1e4, nsurf);
        ASSERT_EQ(s.idisc, 0) << "at " << travelled;
        ASSERT_NE(s.newreg, nreg) << "the step of 1e4 ended inside at " << travelled;
        const double mid = travelled + 0.5 * s.ustep;
        int mcell = -9;
        EXPECT_EQ(region_at(p[0] + mid * u, p[1] + mid * v, p[2] + mid * w, u, v, w, mcell), nreg)
            << "at " << mid;
        EXPECT_EQ(mcell, cell) << "at " << mid;
        travelled += s.ustep;
        ++crossings;
        if (cell != 0) ++cell_steps_;
        if (s.newreg == -1) break;
        nreg = s.newreg;
        nsurf = s.nsurf;
        EXPECT_GT(nsurf, 0);
      }
      ASSERT_LT(n, 200);
      const double c = chord(p, d);
      EXPECT_NEAR(travelled, c, 1e-9 * c);
    }
  }

private:
  GeofarState state_;
  Cmmdnr cmmdnr_;
  int medqvz_[41] = {};
};

// Distance from p along d to the sphere of radius r about the origin (p inside).
double sphere_chord(const double* p, const double* d, double r) {
  const double b = p[0] * d[0] + p[1] * d[1] + p[2] * d[2];
  const double c = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - r * r;
  return -b + std::sqrt(b * b - c);
}

struct BodyCase {
  const char* name;
  const char* card; // the body B, within about 15 cm of the origin or unbounded
};

const BodyCase kBodies[] = {
    {"SPH", "SPH B 1.0 2.0 3.0 15.0"},
    {"RPP", "RPP B -10.0 12.0 -8.0 9.0 -11.0 10.0"},
    {"BOX", "BOX B -6.0 -6.0 -10.0 12.0 12.0 0.0 -8.0 8.0 0.0 0.0 0.0 20.0"},
    {"ELL", "ELL B 0.0 0.0 -8.0 0.0 0.0 8.0 30.0"},
    {"WED", "WED B -10.0 -10.0 -10.0 20.0 0.0 0.0 0.0 20.0 0.0 0.0 0.0 20.0"},
    {"ARB", "ARB B -10 -10 -10 10 -10 -10 10 10 -10 -10 10 -10 -5 -5 10 5 -5 10 5 5 10 -5 5 10 "
            "1234 5678 1256 2367 3478 1458"},
    {"RCC", "RCC B 0.0 0.0 -10.0 0.0 5.0 20.0 8.0"},
    {"REC", "REC B 0.0 0.0 -10.0 0.0 0.0 20.0 10.0 0.0 0.0 0.0 6.0 0.0"},
    {"TRC", "TRC B 0.0 0.0 -10.0 0.0 0.0 20.0 10.0 3.0"},
    {"XCC", "XCC B 1.0 2.0 10.0"},
    {"YCC", "YCC B 1.0 2.0 10.0"},
    {"ZCC", "ZCC B 1.0 2.0 10.0"},
    {"XEC", "XEC B 1.0 2.0 10.0 6.0"},
    {"YEC", "YEC B 1.0 2.0 10.0 6.0"},
    {"ZEC", "ZEC B 1.0 2.0 10.0 6.0"},
    {"XYP", "XYP B 3.0"},
    {"XZP", "XZP B -3.0"},
    {"YZP", "YZP B 2.0"},
    {"PLA", "PLA B 1.0 1.0 1.0 0.0 0.0 2.0"},
    {"QUA ellipsoid", "QUA B 0.01 0.015625 0.0069444 0 0 0 0 0 0 -1"},
    {"QUA hyperboloid", "QUA B 1 1 -1 0 0 0 0 0 0 -64"},
    {"QUA hyperboloid complement", "QUA B -1 -1 1 0 0 0 0 0 0 64"},
    {"QUA two sheets", "QUA B -1 -1 1 0 0 0 0 0 0 -64"},
};

// Random rays through every body type inside the world sphere of radius 50: the region at the
// middle of every step is the one the step was made in, and the steps add up to the chord.
TEST_F(GeometryStep, RandomRaysThroughEveryBodyTypeAddUpToTheChord) {
  for (const BodyCase& b : kBodies) {
    SCOPED_TRACE(b.name);
    TearDown();
    SetUp();
    load(std::string("    0    0          One body in a sphere\n"
                     "SPH BLK 0.0 0.0 0.0 1000.0\n"
                     "SPH WORLD 0.0 0.0 0.0 50.0\n") +
         b.card +
         "\nEND\n"
         "BLKHOLE 5 +BLK -WORLD\n"
         "OUT     5 +WORLD -B\n"
         "IN      5 +WORLD +B\n"
         "END\nGEOEND\n");
    if (HasFailure()) return;
    int crossings = 0;
    random_rays(
        250, 28, 12, [](const double* p, const double* d) { return sphere_chord(p, d, 50); },
        20261217, crossings);
    EXPECT_GT(crossings, 400); // most rays cross the body
    if (HasFailure()) return;
  }
}

// The same through nested spheres, boxes and a lattice cell, up to the world box.
TEST_F(GeometryStep, RandomRaysThroughALatticeCellAddUpToTheChord) {
  load(test::kNested);
  const auto box_chord = [](const double* p, const double* d) {
    double c = 1e30;
    for (int i = 0; i < 3; ++i)
      if (d[i] != 0) c = std::min(c, ((d[i] > 0 ? 100 : -100) - p[i]) / d[i]);
    return c;
  };
  int crossings = 0;
  random_rays(600, 45, 30, box_chord, 7, crossings);
  EXPECT_GT(crossings, 1000);
  EXPECT_GT(cell_steps_, 40);
}

// A lattice of 3 x 3 x 3 cells of 20 cm filling the cube -30..30, each mapped by a translation
// onto the prototype box at z = -200 (in the black hole), which holds a pin along z.
std::string lattice_of_cells() {
  std::string bodies, regions, cards, air = "AIR 5 +WORLD";
  int n = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) {
        ++n;
        const double x = -30.0 + 20 * i, y = -30.0 + 20 * j, z = -30.0 + 20 * k;
        char line[120];
        std::snprintf(line, sizeof line, "RPP C%d %.1f %.1f %.1f %.1f %.1f %.1f\n", n, x, x + 20, y,
                      y + 20, z, z + 20);
        bodies += line;
        regions += "L" + std::to_string(n) + " 5 +C" + std::to_string(n) + "\n";
        // The expression of AIR goes on over lines of nine cells, well inside 132 columns.
        air += (n % 9 == 1 && n > 1 ? "\n  -C" : " -C") + std::to_string(n);
        std::snprintf(line, sizeof line, "%-10sL%-9d%-50sRo#%d\n", "LATTICE", n, "", n);
        cards += line;
        const double t[3] = {-(x + 10), -(y + 10), -200 - (z + 10)};
        for (int a = 1; a <= 3; ++a) {
          rtdfcm.rtofst(a, n) = t[a - 1];
          for (int b = 1; b <= 3; ++b) rtdfcm.rtmtrx(a, b, n) = rtdfcm.rimtrx(a, b, n) = a == b;
        }
        rtdfcm.jaxrtn(n) = 3;
      }
  return "    0    0          A lattice of 3 x 3 x 3 cells\n"
         "RPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
         "RPP WORLD -60.0 60.0 -60.0 60.0 -60.0 60.0\n"
         "RPP PROTO -10.0 10.0 -10.0 10.0 -210.0 -190.0\n"
         "RCC PIN 2.0 1.0 -210.0 0.0 0.0 20.0 5.0\n" +
         bodies + "END\nBLKHOLE 5 +BLK -WORLD -PROTO\n" + air +
         "\nPROTOM 5 +PROTO -PIN\nPINR 5 +PIN\n" + regions + "END\n" + cards + "GEOEND\n";
}

// Zone searches reject box bodies the point lies plainly outside of without tracing them, and
// trace them later from the same ray and distance when their result is asked for; a full scan
// defers a run of such boxes in one sweep (the benchmark's step checksum covers the sweeps
// through a lattice of 1000 cells).  Every step (length bits, region, surface, cell,
// nearest-boundary distance) and, after the pending traces are done, every body's cached
// interval, surfaces and nearest distance are the same as with every body traced at once:
// through a grid of box columns, through the nested geometry with its lattice cell and through a
// lattice of 27 cells.
TEST_F(GeometryStep, DeferredBoxTracesLeaveEveryResultAsFullTraces) {
  std::string grid =
      "    0    0          Box columns\nRPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
      "RPP WORLD -60.0 60.0 -60.0 60.0 -60.0 60.0\nSPH BALL 0.0 0.0 50.0 5.0\n";
  std::string zones;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      const double x = -50.0 + 20 * i, y = -50.0 + 20 * j;
      grid += "RPP C" + std::to_string(5 * i + j) + " " + std::to_string(x) + " " +
              std::to_string(x + 20) + " " + std::to_string(y) + " " + std::to_string(y + 20) +
              " -40.0 40.0\n";
      zones += "Z" + std::to_string(5 * i + j) + " 5 +C" + std::to_string(5 * i + j) + "\n";
    }
  grid += "RPP GRID -50.0 50.0 -50.0 50.0 -40.0 40.0\n"
          "END\nBLKHOLE 5 +BLK -WORLD\nAIR 5 +WORLD -BALL -GRID\nBALLR 5 +BALL\n" +
          zones + "END\nGEOEND\n";

  struct Run {
    std::vector<std::uint64_t> steps;  // per step: length bits, region, surface, cell, dsnear bits
    std::vector<std::uint64_t> caches; // per body: lri, lro, bnnear, rin, rout
    int deferred = 0;                  // bodies left with a deferred trace before the flush
    long swept = 0;                    // sweeps made
  };
  const auto bits = [](double d) { return std::bit_cast<std::uint64_t>(d); };
  const auto run = [&](std::string (*deck)(), bool defer, std::uint64_t seed) {
    TearDown();
    SetUp();
    qvzagg_deferral = defer;
    load(deck());
    const long made = swept_deferrals.made;
    Run r;
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> pos(-55, 55), tgt(-35, 35);
    for (int ray = 0; ray < 150; ++ray) {
      double p[3] = {pos(gen), pos(gen), pos(gen)};
      double d[3] = {tgt(gen) - p[0], tgt(gen) - p[1], tgt(gen) - p[2]};
      const double norm = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const double u = d[0] / norm, v = d[1] / norm, w = d[2] / norm;
      int nreg = locate(p[0], p[1], p[2], u, v, w);
      int nsurf = 0;
      for (int n = 0; n < 200; ++n) {
        const Step st = step(p[0], p[1], p[2], u, v, w, nreg, 1e4, nsurf);
        r.steps.insert(r.steps.end(),
                       {bits(st.ustep), static_cast<std::uint64_t>(st.newreg + 1000),
                        static_cast<std::uint64_t>(st.nsurf + 1000),
                        static_cast<std::uint64_t>(ltclcm.mlattc + 1000), bits(cmmdnr.ddnear)});
        if (st.idisc != 0 || st.newreg <= 1 || st.newreg == nreg) break;
        for (int i = 0; i < 3; ++i) p[i] += st.ustep * (i == 0 ? u : i == 1 ? v : w);
        nreg = st.newreg;
        nsurf = st.nsurf;
      }
    }
    const PoolInts ma = ma_view();
    const PoolDoubles fpd = fpd_view();
    for (int ib = 1; ib <= gomloc.numb; ++ib)
      if (ma.get(8 * ib - 4) == kDeferredTrace) ++r.deferred;
    r.swept = swept_deferrals.made - made;
    qvzagg_flush_deferred();
    for (int ib = 1; ib <= gomloc.numb; ++ib) {
      const int locat = 8 * ib - 7, k = ma.get(locat + 6);
      r.caches.insert(r.caches.end(),
                      {static_cast<std::uint64_t>(ma.get(locat + 3) + 3000000000LL),
                       static_cast<std::uint64_t>(ma.get(locat + 4) + 3000000000LL),
                       bits(fpd.get(k - 1)), bits(fpd.get(k)), bits(fpd.get(k + 1))});
    }
    qvzagg_deferral = true;
    return r;
  };
  static std::string grid_deck;
  grid_deck = grid;
  const struct {
    const char* name;
    std::string (*deck)();
  } cases[3] = {{"grid", [] { return grid_deck; }},
                {"nested", [] { return std::string(test::kNested); }},
                {"lattice", lattice_of_cells}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    const Run full = run(cases[i].deck, false, 4711);
    const Run deferred = run(cases[i].deck, true, 4711);
    EXPECT_EQ(full.deferred, 0);
    EXPECT_EQ(full.swept, 0);
    // In the grid some traces were deferred and never asked for, and its full scans swept runs
    // of boxes.
    if (i == 0) {
      EXPECT_GT(deferred.deferred, 0);
      EXPECT_GT(deferred.swept, 0);
    }
    EXPECT_GT(full.steps.size(), 5u * 250);
    EXPECT_EQ(deferred.steps, full.steps);
    EXPECT_EQ(deferred.caches, full.caches);
  }
}

class GeometryStepNested : public GeometryStep {
protected:
  void SetUp() override {
    GeometryStep::SetUp();
    load(test::kNested);
  }
};

TEST_F(GeometryStepNested, ParticleInTheBlackHoleIsDiscardedWithoutTracing) {
  const int kloop = parem.kloop;
  ltclcm.mlattc = 0;
  const Step s = step(0, 0, 150, 0, 0, 1, region("BLKHOLE"), 7.5, 4);
  EXPECT_EQ(s.idisc, 1);
  EXPECT_EQ(s.ustep, 7.5);
  EXPECT_EQ(s.nsurf, 4);
  EXPECT_EQ(s.newreg, region("BLKHOLE"));
  EXPECT_EQ(parem.kloop, kloop);
}

TEST_F(GeometryStepNested, StepInsideTheRegionAndToTheBoundary) {
  const int core = locate(0, 0, 0);
  Step s = step(0, 0, 0, 0, 0, 1, core, 2);
  EXPECT_EQ(s.idisc, 0);
  EXPECT_EQ(s.ustep, 2);
  EXPECT_EQ(s.newreg, core);
  EXPECT_EQ(s.nsurf, parem.nasc);
  EXPECT_GT(cmmdnr.ddnear, 2.9);
  EXPECT_EQ(geofar_state.irsave, core);
  EXPECT_EQ(geofar_state.irsav2, core);
  // Out to the shell.
  s = step(0, 0, 0, 0, 0, 1, core, 100);
  EXPECT_NEAR(s.ustep, 5, 1e-12);
  EXPECT_EQ(s.newreg, region("SHELL"));
  EXPECT_GT(s.nsurf, 0);
  EXPECT_EQ(geofar_state.irsav2, region("SHELL"));
  // No safety distance when the GLOBAL card forbids it.
  global.kfldnr = -2;
  step(0, 0, 0, 0, 0, 1, core, 2);
  EXPECT_EQ(cmmdnr.ddnear, 0);
}

TEST_F(GeometryStepNested, BoundaryIntoTheBlackHole) {
  const int air = locate(0, 0, 90);
  Step s = step(0, 0, 90, 0, 0, 1, air, 100);
  EXPECT_NEAR(s.ustep, 10, 1e-9);
  EXPECT_EQ(s.newreg, -1);
  // A sense point before the boundary: the region's own number.
  mulbou.lsense = true;
  mulbou.tsense = 5;
  s = step(0, 0, 90, 0, 0, 1, air, 100);
  EXPECT_NEAR(s.ustep, 10, 1e-9);
  EXPECT_EQ(s.newreg, region("BLKHOLE"));
  EXPECT_EQ(ltclcm.mltsen, 0);
  // Beyond the boundary: -1 again.
  mulbou.tsense = 50;
  s = step(0, 0, 90, 0, 0, 1, air, 100);
  EXPECT_EQ(s.newreg, -1);
}

// A particle left on a boundary continues along the kept ray: the step end is measured from
// the ray's start.
TEST_F(GeometryStepNested, ContinuationKeepsTheRay) {
  const int core = locate(0, 0, 0);
  Step s = step(0, 0, 0, 0, 0, 1, core, 100);
  ASSERT_EQ(s.newreg, region("SHELL"));
  const double dist = parem.dist;
  s = step(0, 0, 5, 0, 0, 1, s.newreg, 2, s.nsurf);
  EXPECT_DOUBLE_EQ(orgi.dist0, 2 + dist);
  EXPECT_EQ(parem.xb(3), 0); // not reset to the particle's position
  EXPECT_EQ(s.newreg, region("SHELL"));
  EXPECT_EQ(s.ustep, 2);
  s = step(0, 0, 7, 0, 0, 1, s.newreg, 100, s.nsurf);
  EXPECT_NEAR(s.ustep, 3, 1e-9);
  EXPECT_EQ(s.newreg, region("AIR"));
}

// A direction a little off unit length is renormalised, silently or with a report.
TEST_F(GeometryStepNested, DirectionsAreRenormalised) {
  struct Case {
    double excess;
    bool reported;
  };
  const int core = locate(0, 0, 0);
  for (const Case c : {Case{5e-13, false}, Case{2e-12, true}}) {
    SCOPED_TRACE(c.excess);
    const std::string before = output(15);
    double u = 0, v = 0, w = std::sqrt(1 + c.excess);
    mulbou.nulttc = 0;
    double ustep = 1;
    int idisc = 0, newreg = 0, nsurf = 0;
    geofar(0, 0, 0, u, v, w, core, ustep, idisc, newreg, nsurf, 3);
    EXPECT_NEAR(w, 1, 1e-15);
    const std::string written = output(15).substr(before.size());
    if (c.reported) {
      EXPECT_THAT(written, HasSubstr(" GEOFAR, TXYZ:"));
      EXPECT_THAT(written, HasSubstr("    Nfrom, Nreg, X, Y, Z"));
      EXPECT_THAT(written, HasSubstr(" Jtrack, Etrack"));
    } else {
      EXPECT_EQ(written, "");
    }
  }
}

// After an artefact mark, a new step that is to be redone is shortened to a fifth.
TEST_F(GeometryStepNested, ArtefactMarkShortensARedoneStep) {
  const int core = locate(0, 0, 0);
  mulbou.lartef = true;
  mulbou.lagain = true;
  Step s = step(0, 0, 0, 0, 0, 1, core, 4);
  EXPECT_DOUBLE_EQ(s.ustep, 0.8);
  EXPECT_FALSE(mulbou.lartef);
  // Neither flag: the mark is reported and the step kept.
  mulbou.lartef = true;
  mulbou.lagain = false;
  s = step(0, 0, 0, 0, 0, 1, core, 4);
  EXPECT_DOUBLE_EQ(s.ustep, 4);
  EXPECT_THAT(output(15), HasSubstr(" *** Lartef: Lagain, Lstnew, X,Y,Z,U,V,W,Nreg,Irsave,"));
}

// The cell list of the transport step: a step into the lattice cell adds a segment in the
// cell; a step that stays in one cell lengthens the current segment.
TEST_F(GeometryStepNested, CellListOfTheTransportStep) {
  const int air = locate(0, 0, 15);
  Step s = step(0, 0, 15, 0, 0, 1, air, 100);
  EXPECT_NEAR(s.ustep, 5, 1e-9);
  EXPECT_EQ(ltclcm.newlat, 1);
  EXPECT_EQ(ltclcm.mlattc, 1);
  ASSERT_EQ(mulbou.nulttc, 1);
  EXPECT_EQ(mulbou.multtc(1), 1);
  EXPECT_NEAR(mulbou.tslttc(0), 5, 1e-9);
  EXPECT_NEAR(mulbou.tslttc(1), 5, 1e-9);
  // Inside the cell: no new segment, the current one grows by the step.
  mulbou.nulttc = 0;
  mulbou.tslttc(0) = 1.5;
  const int pin = locate(0, 0, 25);
  double u = 0, v = 0, w = 1, ustep = 1;
  int idisc = 0, newreg = 0, nsurf = 0;
  geofar(0, 0, 25, u, v, w, pin, ustep, idisc, newreg, nsurf, 3);
  EXPECT_EQ(newreg, pin);
  EXPECT_EQ(comlat.nrltgg, 0);
  EXPECT_EQ(mulbou.nulttc, 0);
  EXPECT_DOUBLE_EQ(mulbou.tslttc(0), 2.5);
  EXPECT_EQ(ltclcm.mlatm1, 1);
}

TEST_F(GeometryStepNested, NotANumberIsDiscardedAndANegativeCellStopsTheRun) {
  test::FpTraps traps;
  const int core = locate(0, 0, 0);
  Step s = step(0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0, 1, core, 1);
  EXPECT_EQ(s.idisc, 1);
  EXPECT_EQ(s.newreg, core);
  s = step(0, 0, 0, 0, 0, 1, core, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(s.idisc, 1);
  ltclcm.mlattc = -1;
  const std::string out = stop_of([&] { step(0, 0, 0, 0, 0, 1, core, 1); });
  EXPECT_THAT(out, HasSubstr("NEGATIVE MLATTC/NEWLAT"));
}

// Every failing step counts against the run; with fewer than 10,000 searches the 121st stops
// the run.
TEST_F(GeometryStepNested, TooManyFailingStepsStopTheRun) {
  const int core = locate(0, 0, 0);
  geofar_state.iswap = 6; // no region swaps: every failure goes to the point search
  for (int i = 1; i <= 120; ++i) {
    const Step s = step(0, 0, 60, 0, 0, 1, core, 10);
    ASSERT_EQ(s.idisc, 0) << i;
    ASSERT_EQ(s.newreg, region("AIR")) << i;
    ASSERT_EQ(geofar_state.ierrcn, i);
  }
  EXPECT_EQ(geofar_state.istop, 100);
  EXPECT_LT(parem.kloop, 10000);
  const std::string out = stop_of([&] { step(0, 0, 60, 0, 0, 1, core, 10); });
  EXPECT_THAT(out,
              HasSubstr(" Abort called from GEOFAR reason  TOO MANY ERRORS IN GEOMETRY: STOP"));
}

} // namespace
} // namespace voran
