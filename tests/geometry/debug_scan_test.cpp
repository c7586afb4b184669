// The geometry debugging scan: points in no region, in several regions, in a lattice cell and a
// region at once are reported and counted; a sound geometry (lattice included) gives no report;
// the grid covers (n+1)^3 points, a flat box a single plane; the error limit stops the run.
#include "geometry/debug_scan.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/lattice_names.hpp"
#include "geometry/tracking_support.hpp"
#include "records/geodeb.hpp"
#include "records/iounit.hpp"
#include "records/parem.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A faulty geometry, regions in order:
//   1 BLKHOLE outside the world box
//   2 AIR     the world box minus the sphere S1 (R 10 at the origin); it does not subtract the
//             sphere OVS nor the cell box, so both overlap it
//   3 SHELL   S1 minus S2 (R 5): the sphere S2 belongs to no region (the gap)
//   4 OVL     the sphere OVS (R 5 at x = 50), also inside AIR
//   5 TWOZ    two overlapping boxes, x in -60..-40 and -50..-30: two zones of one region
//   6 PROTOM  the prototype box |x|, |y| < 10, z in -40..-20
//   7 LATR    lattice cell 1 (named Cell0001 by default): the box |x|, |y| < 10, z in 20..40, also
//   inside AIR
const char* kFaulty = R"(    0    0          A gap and overlaps
SPH S1     0.0 0.0 0.0 10.0
SPH S2     0.0 0.0 0.0 5.0
SPH OVS    50.0 0.0 0.0 5.0
RPP BLK    -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
RPP WORLD  -100.0 100.0 -100.0 100.0 -100.0 100.0
RPP TA     -60.0 -40.0 -10.0 10.0 -10.0 10.0
RPP TB     -50.0 -30.0 -10.0 10.0 -10.0 10.0
RPP CELLB  -10.0 10.0 -10.0 10.0 20.0 40.0
RPP PROTO  -10.0 10.0 -10.0 10.0 -40.0 -20.0
END
BLKHOLE 5 +BLK -WORLD
AIR     5 +WORLD -S1 -TA -TB -PROTO
SHELL   5 +S1 -S2
OVL     5 +OVS
TWOZ    5 +TA | +TB
PROTOM  5 +PROTO
LATR    5 +CELLB
END
LATTICE   LATR
GEOEND
)";

class DebugScan : public test::TrackingTest {
protected:
  test::Saved<Geodeb> saved_geodeb_{geodeb};
  // Tests one point; returns the number of errors it counted.
  static int check(double x, double y, double z) {
    int mxerlm = 1000;
    qvzldb(x, y, z, ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), ltcell_view(),
           rgnm_view(), ltcnam_view(), mxerlm);
    return 1000 - mxerlm;
  }
  static std::vector<std::string> lines_of(const std::string& file) {
    std::vector<std::string> out;
    std::istringstream in(slurp(file));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

// Single points of the faulty geometry: what is reported, on both the listing and the error
// unit, and how many errors are counted.
TEST_F(DebugScan, ReportsPointsInNoRegionOrSeveral) {
  read(kFaulty);
  struct Case {
    const char* what;
    double x, y, z;
    int errors;
    std::vector<std::string> lines; // expected in the report, in order
  };
  const std::vector<Case> cases = {
      {"in the gap",
       1,
       2,
       3,
       1,
       {"", " **** Qvzldb: Geometry error found ****",
        " **** The point:  1.000000000000000E+00  2.000000000000000E+00  3.000000000000000E+00 "
        "****",
        " **** is not contained in any region ****"}},
      {"in two regions",
       50,
       1,
       1,
       1,
       {" **** Qvzldb: Geometry error found ****", " **** is contained in more than 1 region ****",
        " **** (regions: 2 AIR      4 OVL      ) ****"}},
      {"in a cell and a region",
       1,
       1,
       30,
       1,
       {" **** Qvzldb: Geometry error found ****",
        " **** is contained in cell 0 and other cells ****", " **** (cells: 1 Cell0001 ) ****",
        " **** (regions: 2 AIR      ) ****"}},
      {"in two zones of one region", -45, 0, 0, 0, {}},
      {"in the shell", 7, 0, 0, 0, {}},
      {"in the cell's prototype", 0, 0, -30, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::close_all_units();
    std::remove("fort.11");
    std::remove("fort.15");
    parem.xb(1) = parem.xb(2) = parem.xb(3) = -1e30;
    EXPECT_EQ(check(c.x, c.y, c.z), c.errors);
    rt::close_all_units();
    for (const char* unit : {"fort.11", "fort.15"}) {
      SCOPED_TRACE(unit);
      const std::vector<std::string> got = lines_of(unit);
      auto at = got.begin();
      for (const std::string& want : c.lines) {
        at = std::find(at, got.end(), want);
        ASSERT_NE(at, got.end()) << "missing: " << want << "\nin:\n" << slurp(unit);
      }
      if (c.errors == 0) { EXPECT_TRUE(got.empty()); }
    }
  }
  // The same point twice in a row is tested once.
  parem.xb(1) = parem.xb(2) = parem.xb(3) = -1e30;
  EXPECT_EQ(check(2, 2, 2), 1);
  EXPECT_EQ(check(2, 2, 2), 0);
  EXPECT_EQ(check(2, 2, 2.5), 1);
}

// A sound geometry with a lattice cell: a scan over the world box, cell and prototype included,
// reports nothing and leaves the search counter at 0.
TEST_F(DebugScan, SoundGeometryGivesNoReport) {
  read(test::kNested);
  geodbg(-100, -100, -100, 100, 100, 100, 20, 20, 20, 1);
  geodbg(-10, -10, 20, 10, 10, 40, 8, 8, 8, 1);
  EXPECT_EQ(parem.kloop, 0);
  EXPECT_EQ(parem.kmloop, 0);
  rt::close_all_units();
  const std::string listing = slurp("fort.11");
  EXPECT_THAT(listing, HasSubstr(" **** Geometry debugging requested and activated ****\n"
                                 "    from X=-1.000000000E+02 to X= 1.000000000E+02 in step dX= "
                                 "1.000000000E+01\n"));
  EXPECT_THAT(listing, HasSubstr("    from Z= 2.000000000E+01 to Z= 4.000000000E+01 in step dZ= "
                                 "2.500000000E+00\n"));
  EXPECT_THAT(listing, Not(HasSubstr("Geometry error")));
}

// The world box cut into four sectors by two planes through the origin (x = z and x = y, or
// y = z and x = y), each plane given twice with opposite normals so that every sector is an
// intersection of bodies; with an overlap, the sector AZ reaches across the second plane over
// all of BZ.
std::string diagonal_sectors(bool overlap, bool y_equals_z = false) {
  return std::string(R"(    0    0          Sectors between planes through the origin
RPP BLK    -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
RPP WORLD  -100.0 100.0 -100.0 100.0 -100.0 100.0
)") +
         (y_equals_z
              ? "PLA XZ     0.0 1.0 -1.0 0.0 0.0 0.0\nPLA ZX     0.0 -1.0 1.0 0.0 0.0 0.0\n"
              : "PLA XZ     1.0 0.0 -1.0 0.0 0.0 0.0\nPLA ZX     -1.0 0.0 1.0 0.0 0.0 0.0\n") +
         R"(PLA XY     1.0 -1.0 0.0 0.0 0.0 0.0
PLA YX     -1.0 1.0 0.0 0.0 0.0 0.0
END
BLKHOLE 5 +BLK -WORLD
)" + (overlap ? "AZ      5 +WORLD +XZ\n" : "AZ      5 +WORLD +XZ +XY\n") +
         R"(BZ      5 +WORLD +XZ +YX
CZ      5 +WORLD +ZX +XY
DZ      5 +WORLD +ZX +YX
END
GEOEND
)";
}

// Grid points that lie exactly on a boundary plane through the grid are not overlaps: a box
// symmetric about the origin with equal steps puts whole rows of points on x = z, x = y and
// y = z, and the scan of the sound sectors finds nothing (each axis is shifted off the grid by a
// share of its own), while a real overlap across such a plane is still found (the points of BZ,
// all of them also in AZ).
TEST_F(DebugScan, PointsOnPlanesThroughTheGridAreNoOverlaps) {
  struct Case {
    bool overlap;
    bool y_equals_z; // the planes y = z and x = y instead of x = z and x = y
    double lo, hi;
    int n;
    int fewest, most; // points in more than one region
  };
  constexpr int kPoints = 21 * 21 * 21;
  for (const Case& c :
       {Case{false, false, -100, 100, 20, 0, 0}, Case{false, false, -40, 40, 40, 0, 0},
        Case{true, false, -100, 100, 20, kPoints / 8, kPoints / 5},
        Case{false, true, -100, 100, 20, 0, 0}, Case{false, true, -40, 40, 40, 0, 0},
        Case{true, true, -100, 100, 20, kPoints / 4, 2 * kPoints / 5}}) {
    SCOPED_TRACE(testing::Message() << "overlap " << c.overlap << " y = z " << c.y_equals_z
                                    << " box " << c.hi << " n " << c.n);
    read(diagonal_sectors(c.overlap, c.y_equals_z));
    geodbg(c.lo, c.lo, c.lo, c.hi, c.hi, c.hi, c.n, c.n, c.n, 1000000);
    EXPECT_EQ(geodeb.ndbnon, 0);
    // BZ holds a sixth of the grid (y < x < z), or a third (y below x and z).
    EXPECT_GE(geodeb.ndbmul, c.fewest);
    EXPECT_LE(geodeb.ndbmul, c.most);
  }
}

// Grid sizes: a box wholly inside the gap reports every grid point once; (n+1) points per axis,
// a single plane along an axis of no thickness or with no intervals.
TEST_F(DebugScan, GridPoints) {
  read(kFaulty);
  struct Case {
    double zmin, zmax;
    int nx, ny, nz;
    int points;
  };
  for (const Case& c :
       {Case{-2, 2, 20, 20, 20, 9261}, Case{1, 1, 20, 20, 20, 441}, Case{-2, 2, 4, 0, 2, 15}}) {
    SCOPED_TRACE(c.points);
    rt::close_all_units();
    std::remove("fort.11");
    geodbg(-2, -2, c.zmin, 2, 2, c.zmax, c.nx, c.ny, c.nz, 100000);
    rt::close_all_units();
    EXPECT_EQ(count(slurp("fort.11"), " **** is not contained in any region ****"), c.points);
  }
}

// The verdict of a scan below the error limit: the points tested and the errors by kind go to
// the listing and the standard output with the first few points, and the end of the run stops
// with an error status; a sound geometry ends in order.
TEST_F(DebugScan, VerdictCountsTheErrorsAndTheEndOfTheRunFails) {
  read(kFaulty);
  rt::close_all_units();
  std::remove("fort.11");
  testing::internal::CaptureStdout();
  geodbg(-2, -2, -2, 2, 2, 2, 2, 2, 2, 100000);            // 27 points, all in the gap
  geodbg(49.5, 0.5, 0.5, 50.5, 1.5, 1.5, 1, 0, 0, 100000); // 2 points in AIR and OVL
  rt::flush_unit(6);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(geodeb.ndbpnt, 2);
  EXPECT_EQ(geodeb.ndbnon, 0);
  EXPECT_EQ(geodeb.ndbmul, 2);
  EXPECT_THAT(out, HasSubstr(" *** Geometry debugging scan: 27 points tested: 27 in no region, 0 "
                             "in more than one region ***\n *** the first 5 of them"));
  EXPECT_EQ(count(out, ") is not contained in any region"), 5);
  EXPECT_THAT(out, HasSubstr(" *** Geometry debugging scan: 2 points tested: 0 in no region, 2 in "
                             "more than one region ***"));
  EXPECT_THAT(out, HasSubstr("is contained in more than 1 region: regions 2 AIR, 4 OVL\n"));
  EXPECT_EQ(count(out, "the run goes on"), 2);
  rt::close_all_units();
  EXPECT_EQ(count(slurp("fort.11"), "the run goes on"), 2);
  try {
    geometry_scan_stop();
    ADD_FAILURE() << "a run whose scan found errors ended in order";
  } catch (const rt::Stop& s) { EXPECT_NE(s.status, 0); }

  read(test::kNested);
  testing::internal::CaptureStdout();
  geodbg(-100, -100, -100, 100, 100, 100, 4, 4, 4, 1);
  rt::flush_unit(6);
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "\n *** Geometry debugging scan: 125 points tested, each one in exactly one region ***\n");
  EXPECT_NO_THROW(geometry_scan_stop());
}

// The error budget runs out: the scan stops after exactly that many reports, with the abort
// line on the listing and on the error unit and an error exit.
TEST_F(DebugScan, ErrorLimitStopsTheRun) {
  read(kFaulty);
  try {
    geodbg(-2, -2, -2, 2, 2, 2, 20, 20, 20, 3);
    ADD_FAILURE() << "the scan did not stop";
  } catch (const rt::Stop& s) {
    EXPECT_NE(s.status, 0);
    EXPECT_EQ(s.message, " STOP:ERROR-LIMIT-IN-GEOMETRY-DEBUGGING");
  }
  rt::close_all_units();
  for (const char* unit : {"fort.11", "fort.15"}) {
    SCOPED_TRACE(unit);
    const std::string text = slurp(unit);
    EXPECT_EQ(count(text, " **** Qvzldb: Geometry error found ****\n"), 3);
    EXPECT_THAT(text, HasSubstr(" **** is not contained in any region ****\n"
                                " *** Error limit reached: geometry debugging aborted ***\n"));
  }
}

} // namespace
} // namespace voran
