// Geometry pictures: the picture lines and the derived axes, the card's fields, worms traced
// along a tilted plane boundary in both passes, the thinning of worms, the crossings near a
// line's end and the field map.
#include "geometry/plot_geometry.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/geometry_step.hpp"
#include "geometry/tracking_support.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmwydl.hpp"
#include "records/iounit.hpp"
#include "records/pgmaxs.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A box |x|, |y|, |z| < 20 split by the plane through (5, 5, 0) whose trace in the xy plane
// runs at `deg` degrees from the y axis: region 2 LEFT on the side of -x, region 3 RIGHT.
std::string tilted(double deg) {
  const double a = deg * M_PI / 180;
  char pla[120];
  std::snprintf(pla, sizeof pla, "PLA CUT    %.15f %.15f 0.0 5.0 5.0 0.0\n", std::cos(a),
                -std::sin(a));
  return std::string("    0    0          A box cut by a tilted plane\n"
                     "RPP BLK    -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
                     "RPP BOX    -20.0 20.0 -20.0 20.0 -20.0 20.0\n") +
         pla +
         "END\n"
         "BLKHOLE 5 +BLK -BOX\n"
         "LEFT    5 +BOX +CUT\n"
         "RIGHT   5 +BOX -CUT\n"
         "END\n"
         "GEOEND\n";
}

// The picture lines of the square 0..10 in the xy plane, y axis given.
const char* kSquare = "Square picture\n"
                      "       0.0       0.0       0.0      10.0      10.0       0.0\n"
                      "       0.0       1.0       0.0       0.0       0.0       0.0\n"
                      "       1.0       1.0\n";

// One pass of a formatted picture file.
struct Worm {
  int number, head, length;
  std::vector<double> x, y;
};
struct Pass {
  int nworms = -1, total = -1;
  std::vector<Worm> worms;
};

class Plot : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    qvzmat_ = std::make_unique<Qvzmat>(qvzmat);
    cmwydl_ = std::make_unique<Cmwydl>(cmwydl);
    state_ = geofar_state;
    geofar_state = GeofarState{};
    cmmdnr_ = cmmdnr;
    pgmaxs = Pgmaxs{};
    pgmcur = Pgmcur{};
    pgmqvz = Pgmqvz{};
    pgmout = Pgmout{};
    pgmcst = Pgmcst{};
    plfdat = Plfdat{};
    trackr.iprodc = 1;
  }
  void TearDown() override {
    qvzmat = *qvzmat_;
    cmwydl = *cmwydl_;
    geofar_state = state_;
    cmmdnr = cmmdnr_;
    TrackingTest::TearDown();
  }

  // Reads the geometry and the picture lines that follow it on the deck; BLKHOLE gets the black
  // hole, the other regions material 3, or `mat` region by region when given.
  void load(const std::string& text, const std::vector<int>& mat = {}) {
    const int n = read(text);
    ASSERT_GT(n, 0);
    qvzmat.nregs = qvzmat.nregcg = n;
    for (int r = 1; r <= n; ++r) {
      qvzmat.medqvz(r, 1) = rgnm_view().get(r).trimmed() == "BLKHOLE" ? 1 : 3;
      if (r <= static_cast<int>(mat.size())) qvzmat.medqvz(r, 1) = mat[r - 1];
    }
  }

  static void picture(double lines, std::string_view sdum = "FORMAT", double what2 = 0,
                      double what6 = 0) {
    const double what[6] = {0, what2, 0, lines, 0, what6};
    plotgm(what, sdum);
  }

  static std::vector<std::string> store_lines() {
    std::ifstream in("PLOTGEOM.STORE");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  // The two passes of the formatted picture file.
  static std::vector<Pass> passes() {
    const std::vector<std::string> l = store_lines();
    std::vector<Pass> out;
    const std::regex head(" Cold storage contains (.{5}) worms of total length (.{5})");
    const std::regex worm(" Worm no (.{5}) starts at (.{5}) and has length (.{5})");
    std::smatch m;
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (std::regex_match(l[i], m, head)) {
        out.push_back({std::stoi(m[1]), std::stoi(m[2]), {}});
      } else if (std::regex_match(l[i], m, worm)) {
        Worm w{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), {}, {}};
        for (int k = 0; k < w.length; ++k) {
          const std::string& p = l[++i];
          w.x.push_back(std::stod(p.substr(0, 14)));
          w.y.push_back(std::stod(p.substr(14, 14)));
        }
        out.back().worms.push_back(w);
      }
    }
    return out;
  }

  // Runs f, which must stop the run with a non-zero status; returns the listing, unit 7 and
  // standard output.
  std::string stopped(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    std::string got;
    try {
      f();
      ADD_FAILURE() << "the run did not stop";
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      got = s.message;
    }
    rt::flush_all_units();
    got += testing::internal::GetCapturedStdout();
    rt::close_all_units();
    return got + slurp("fort.11") + slurp("plotgeom.out");
  }

private:
  std::unique_ptr<Qvzmat> qvzmat_;
  test::Saved<Chqvzm> chqvzm_{chqvzm}; // the material names a picture shows
  std::unique_ptr<Cmwydl> cmwydl_;
  GeofarState state_;
  Cmmdnr cmmdnr_;
};

// ---- Picture lines ----------------------------------------------------------------------

struct LinesCase {
  const char* what;
  const char* lines; // picture lines 2 to 4
  double x0, expanx, expany;
  int nx, ny;
  double t[6]; // ty, tx
  double xlen, ylen;
};

TEST_F(Plot, PictureLinesSetTheCornersAxesExpansionAndMapSize) {
  const LinesCase cases[] = {
      {"numbers without a point as written (no implied decimals), expansion ratio, map limited",
       "      -120      -120         0       120       120         0\n"
       "         0         1         0         0         0         0\n"
       "         3       1.5      2000         5\n",
       -120,
       1,
       2,
       1000,
       5,
       {0, 1, 0, 1, 0, 0},
       240,
       240},
      {"exponents without a point",
       "     -12E1       0.0       0.0      12E1      1E+2       0.0\n"
       "       0.0       1.0       0.0       0.0       0.0       0.0\n"
       "       1.0       1.0\n",
       -120,
       1,
       1,
       0,
       0,
       {0, 1, 0, 1, 0, 0},
       240,
       100},
      {"a point makes the number whole, small expansion, no map",
       "        1.       0.0       0.0        4.       3.0       0.0\n"
       "       0.0       1.0       0.0       0.0       0.0       0.0\n"
       "       3.0      0.05       0.0       5.0\n",
       1,
       1,
       1,
       0,
       0,
       {0, 1, 0, 1, 0, 0},
       3,
       3},
      {"only the x axis: y derived so that P1 lies in the picture",
       "       0.0       0.0       0.0       3.0       4.0       0.0\n"
       "* a comment line between picture lines\n"
       "       0.0       0.0       0.0       2.0       0.0       0.0\n"
       "       1.0       1.0       1.0       1.0\n",
       0,
       1,
       1,
       1,
       1,
       {0, 1, 0, 1, 0, 0},
       3,
       4},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    deck(c.lines);
    pgmout = Pgmout{};
    pgmout.lunpgi = kDeck;
    pgmout.lpgunf = false;
    rt::open_unit(iounit::lunpgs, {.file = "PLOTGEOM.STORE"});
    pgmpds();
    rt::close_unit(iounit::lunpgs);
    const Pgmaxs& p = pgmaxs;
    EXPECT_NEAR(p.x0pict, c.x0, 1e-12);
    EXPECT_DOUBLE_EQ(p.expanx, c.expanx);
    EXPECT_DOUBLE_EQ(p.expany, c.expany);
    EXPECT_EQ(plfdat.imxpfx, c.nx);
    EXPECT_EQ(plfdat.imxpfy, c.ny);
    const double t[6] = {p.tyx, p.tyy, p.tyz, p.txx, p.txy, p.txz};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(t[k], c.t[k], 1e-12) << k;
    EXPECT_NEAR(p.xaxlen, c.xlen, 1e-9);
    EXPECT_NEAR(p.yaxlen, c.ylen, 1e-9);
    // P1 is the far corner of the picture.
    EXPECT_NEAR(p.x0pict + p.xaxlen * p.txx + p.yaxlen * p.tyx, p.x1pict, 1e-9);
    EXPECT_NEAR(p.y0pict + p.xaxlen * p.txy + p.yaxlen * p.tyy, p.y1pict, 1e-9);
    EXPECT_THAT(slurp("PLOTGEOM.STORE"), HasSubstr(" Origin and axis parameters\n  X0PICT="));
  }
}

TEST_F(Plot, MissingAxesStopTheRunOnEveryUnit) {
  deck("       0.0       0.0       0.0       3.0       4.0       0.0\n"
       "       0.0       0.0       0.0       0.0       0.0       0.0\n"
       "       1.0       1.0\n");
  const std::string out = stopped([] {
    pgmout.lpgprn = true;
    rt::open_unit(iounit::lunpgo, {.file = "plotgeom.out"});
    rt::open_unit(iounit::lunpgs, {.file = "PLOTGEOM.STORE"});
    pgmout.lunpgi = kDeck;
    pgmpds();
  });
  const std::string msg = "0Direction vectors of plot axes missing ***** STOP\n";
  // Standard output, the listing and the picture's listing.
  std::size_t n = 0;
  for (std::size_t at = out.find(msg); at != std::string::npos; at = out.find(msg, at + 1)) ++n;
  EXPECT_EQ(n, 3U) << out;

  // A corner P1 on the given y axis leaves the picture without width: refused, not divided by.
  deck("       0.0       0.0       0.0       0.0       4.0       0.0\n"
       "       0.0       1.0       0.0       0.0       0.0       0.0\n"
       "       1.0       1.0\n");
  const std::string flat = stopped([] {
    pgmout = Pgmout{};
    pgmout.lunpgi = kDeck;
    rt::open_unit(iounit::lunpgs, {.file = "PLOTGEOM.STORE"});
    pgmpds();
  });
  EXPECT_THAT(flat, HasSubstr("0Corner P1 does not span the picture along both plot axes"));
}

// A picture line whose numbers do not keep to their fields of 10 columns, read with the blanks
// dropped, would give other numbers: it stops, naming the line and the field.
TEST_F(Plot, PictureLinesWithNumbersOutOfTheirFieldsStop) {
  struct Case {
    const char* first_line;
    const char* fault;
  } cases[] = {
      {"       0.0       0.0       0.0     1   5       4.0       0.0",
       "field 4 (columns 31-40) holds two words, \"1   5\""},
      {"       0.0       0.0       0.0       3.0        4.0      0.0",
       "a number runs from column 50 into column 51, across the edge of field 5 (columns 41-50) "
       "and field 6 (columns 51-60)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    deck(std::string(c.first_line) + "\n" +
         "       0.0       1.0       0.0       1.0       0.0       0.0\n"
         "       1.0       1.0\n");
    const std::string out = stopped([] {
      pgmout = Pgmout{};
      pgmout.lunpgi = kDeck;
      rt::open_unit(iounit::lunpgs, {.file = "PLOTGEOM.STORE"});
      pgmpds();
    });
    EXPECT_THAT(out, HasSubstr("0Picture line 1 of "));
    EXPECT_THAT(out, HasSubstr(" of the PLOTGEOM card does not keep to its fields of 10 columns: " +
                               std::string(c.fault)));
  }
}

// ---- Card fields -----------------------------------------------------------------------

TEST_F(Plot, CardFieldsSetLinesCompressionAndRestoreTheBlackHole) {
  load(tilted(30) + kSquare);
  picture(0);
  EXPECT_EQ(pgmaxs.lwmhol, 2000);
  EXPECT_EQ(pgmcur.imax, 2000);
  EXPECT_FALSE(pgmout.lpgshr);
  // Black-hole regions are scanned like the others and keep their material.
  EXPECT_EQ(qvzmat.medqvz(1, 1), 1);
  EXPECT_FALSE(rt::file_exists("PLOTGEOM.BINARY"));

  // A picture that reaches into the black hole: its boundary with the box is traced.
  deck("Into the black hole\n"
       "       0.0       0.0       0.0      40.0      10.0       0.0\n"
       "       0.0       1.0       0.0       0.0       0.0       0.0\n"
       "       1.0       1.0\n");
  pgmout.lunpgi = kDeck;
  picture(-500, "");
  EXPECT_EQ(pgmaxs.lwmhol, 500);
  EXPECT_EQ(pgmcur.imax, 500);
  EXPECT_TRUE(pgmout.lpgshr);
  EXPECT_EQ(qvzmat.medqvz(1, 1), 1);
  rt::open_unit(
      9, {.file = "PLOTGEOM.STORE", .status = rt::Status::Old, .form = rt::Form::Unformatted});
  rt::FixedString<80> first, title;
  ASSERT_EQ(rt::read_bin(9, first), 0);
  EXPECT_EQ(first, " ***COMPRESSED***COMPRESSED***");
  ASSERT_EQ(rt::read_bin(9, title), 0);
  EXPECT_EQ(title, "Into the black hole");
  float def[14];
  std::span<float> defs(def, 14);
  ASSERT_EQ(rt::read_bin(9, defs), 0);
  int nworms = 0, total = 0;
  ASSERT_EQ(rt::read_bin(9, nworms, total), 0);
  // Along x the lines cross the tilted plane and the box's face at x = 20 into the black hole.
  EXPECT_EQ(nworms, 2);
  rt::close_unit(9);
}

// The sizes of the picture's working storage are written on the listing; standard output keeps
// what the user must see.
TEST_F(Plot, StorageSizesGoToTheListingOnly) {
  load(tilted(30) + kSquare);
  testing::internal::CaptureStdout();
  picture(0);
  rt::flush_all_units();
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* word : {"KBLNKL", "NWMHOL", "NFREEZ"}) {
    EXPECT_THAT(out, Not(HasSubstr(word)));
    EXPECT_THAT(output(iounit::lunout), HasSubstr(std::string(" ") + word + " "));
  }
}

TEST_F(Plot, PictureLinesFromTheirOwnFile) {
  load(tilted(30));
  spit("plg.gfxindat", std::string("* comment lines before the title are part of it\n") +
                           "       0.0       0.0       0.0      10.0      10.0       0.0\n"
                           "       0.0       1.0       0.0       0.0       0.0       0.0\n"
                           "       1.0       1.0       2.0       2.0\n");
  picture(20, "FORMAT", 0, 20);
  EXPECT_FALSE(rt::unit_opened(20));
  const std::vector<std::string> l = store_lines();
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0].substr(0, 30), "1PLOTGEOM*** comment lines bef");
  EXPECT_NE(std::find(l.begin(), l.end(), "#Grid:     2     2"), l.end());
  // A missing file stops the run.
  std::remove("plg.gfxindat");
  stopped([] { picture(20, "FORMAT", 0, 20); });
}

TEST_F(Plot, OneLineIsRaisedToTwo) {
  load(tilted(30) + kSquare);
  picture(1);
  EXPECT_EQ(pgmaxs.lwmhol, 2);
  EXPECT_EQ(pgmcur.imax, 2);
  EXPECT_THAT(output(iounit::lunout), HasSubstr("2 are used"));
}

TEST_F(Plot, PictureLinesFromAUnitOfTheRunAreRefused) {
  load(tilted(30) + kSquare);
  for (const double unit : {11.0, 3.0, 5.0}) {
    const std::string out = stopped([&] { picture(10, "FORMAT", 0, unit); });
    EXPECT_THAT(out, HasSubstr("unit " + rt::format("(I6)", static_cast<int>(unit)) +
                               " for the picture lines is already used"));
  }
}

// ---- Worms -----------------------------------------------------------------------------

struct WormCase {
  const char* what;
  double deg;          // angle of the boundary from the first pass's stepping direction (y)
  bool same_material;  // both sides of the plane of one material
  bool materials_only; // WHAT(2) != 0
  int first, second;   // worms of the two passes
};

TEST_F(Plot, WormsFollowBoundariesWithinOneLineSpacing) {
  const WormCase cases[] = {
      {"30 degrees: one worm in the first pass", 30, false, false, 1, 0},
      {"60 degrees: one worm in the second pass", 60, false, false, 0, 1},
      {"one material, every boundary", 30, true, false, 1, 0},
      {"one material, material boundaries only", 30, true, true, 0, 0},
  };
  for (const WormCase& c : cases) {
    SCOPED_TRACE(c.what);
    load(tilted(c.deg) + kSquare, {1, 3, c.same_material ? 3 : 4});
    const int lines = 50;
    picture(lines, "FORMAT", c.materials_only ? 1 : 0);
    const std::vector<Pass> p = passes();
    ASSERT_EQ(p.size(), 2U);
    // No field map was asked for.
    EXPECT_THAT(slurp("PLOTGEOM.STORE"), Not(HasSubstr("***MATERIAL***FIELD***")));
    EXPECT_EQ(p[0].nworms, c.first);
    EXPECT_EQ(p[1].nworms, c.second);
    const double tn = std::tan(c.deg * M_PI / 180);
    for (int k = 0; k < 2; ++k) {
      int sum = 0;
      for (const Worm& w : p[k].worms) {
        sum += w.length;
        // The first point lies on the worm's first scan line.
        const double eps = k == 0 ? pgmcur.epsy : pgmcur.epsx;
        EXPECT_NEAR(k == 0 ? w.y[0] : w.x[0], (w.head - 1) * eps, 1e-4);
        // Every point lies on the boundary x - 5 = (y - 5) tan(deg), one per line.
        EXPECT_EQ(w.length, lines);
        for (int l = 0; l < w.length; ++l) EXPECT_NEAR(w.x[l] - 5, (w.y[l] - 5) * tn, 1e-3) << l;
      }
      // Without compression the header's total is the sum of the written lengths.
      EXPECT_EQ(sum, p[k].total);
    }
  }
}

// Slabs along x with faces at 9.7, 9.92 and 9.97 on a line of length 10 stepped by 1: the
// second face lies within a tenth of a spacing of the line's end and is reported, as the last
// crossing of the line; the third face, after it, is not.
TEST_F(Plot, CrossingsEndWithinATenthOfASpacingFromTheLineEnd) {
  load("    0    0          Slabs\n"
       "RPP BLK    -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
       "RPP BOX    -20.0 20.0 -20.0 20.0 -20.0 20.0\n"
       "YZP P1     9.7\n"
       "YZP P2     9.92\n"
       "YZP P3     9.97\n"
       "END\n"
       "BLKHOLE 5 +BLK -BOX\n"
       "A       5 +BOX +P1\n"
       "B       5 +BOX -P1 +P2\n"
       "C       5 +BOX -P2 +P3\n"
       "D       5 +BOX -P3\n"
       "END\n"
       "GEOEND\n");
  pgmcur.apgeom = 10;
  pgmcur.xstep = 0;
  pgmcur.ystep = 1;
  pgmcur.zstep = 0;
  const PlotArrays a = pgmwsp(10);
  int jc = 0;
  pgmcrs(0, 0, 0, 1, 0, 0, a.c, jc, a.nwmhol);
  ASSERT_EQ(jc, 2) << a.c.get(1) << ' ' << a.c.get(2);
  EXPECT_NEAR(a.c.get(1), 9.7, 1e-9);
  EXPECT_NEAR(a.c.get(2), 9.92, 1e-9);
  // The start of a line outside every region gives the line up.
  testing::internal::CaptureStdout();
  pgmcrs(0, 0, 2000, 1, 0, 0, a.c, jc, a.nwmhol);
  rt::flush_all_units();
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr(" Scan line given up outside every region"));
  EXPECT_EQ(jc, 0);
}

// ---- Compression -----------------------------------------------------------------------

struct ShrinkCase {
  const char* what;
  std::vector<float> x, y;
  std::vector<int> kept; // input points (1-based) that stay; empty: only the ends are checked
  int at_most;           // points left at most
};

std::vector<float> ramp(int n, float step) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(step * i);
  return v;
}

// Tolerances of 1 in x and y.
TEST(PlotShrink, ThinningKeepsEndsAndCorners) {
  // Teeth of four steps of (1, +-3): corners at points 5, 9 and 13.
  std::vector<float> zx, zy;
  for (int i = 0; i < 17; ++i) {
    zx.push_back(static_cast<float>(i));
    const int ph = i % 8;
    zy.push_back(static_cast<float>(3 * (ph <= 4 ? ph : 8 - ph)));
  }
  const ShrinkCase cases[] = {
      {"three points stay", {0, 5, 9}, {0, 7, 1}, {1, 2, 3}, 3},
      {"a straight worm keeps its ends and at most one more",
       ramp(100, 0.5f),
       ramp(100, 0.25f),
       {},
       3},
      {"a zigzag keeps every corner", zx, zy, {1, 5, 9, 13, 16, 17}, 6},
      {"a zigzag of single steps keeps every point",
       ramp(8, 1),
       {0, 3, 0, 3, 0, 3, 0, 3},
       {1, 2, 3, 4, 5, 6, 7, 8},
       8},
      // Along x in steps within the tolerance up to the corner at point 6, then up by 3: the
      // corner stays as the point before the one that leaves the line.
      {"a corner reached in small steps stays",
       {0, 1.5f, 2, 2.5f, 2.8f, 3, 3.2f, 3.4f, 3.5f},
       {0, 0, 0, 0, 0, 0, 3, 6, 7.5f},
       {1, 4, 6, 8, 9},
       5},
  };
  for (const ShrinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> x = c.x, y = c.y;
    int n = static_cast<int>(x.size());
    pgshrn(x.data(), y.data(), n, 1.0, 1.0);
    EXPECT_LE(n, c.at_most);
    if (!c.kept.empty()) {
      ASSERT_EQ(n, static_cast<int>(c.kept.size()));
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(x[i], c.x[c.kept[i] - 1]) << i;
        EXPECT_EQ(y[i], c.y[c.kept[i] - 1]) << i;
      }
    }
    EXPECT_EQ(x[0], c.x.front());
    EXPECT_EQ(y[n - 1], c.y.back());
    EXPECT_EQ(x[n - 1], c.x.back());
  }
  // Scaled tolerances: the same straight worm with tolerances of 10 keeps its ends only.
  std::vector<float> x = ramp(100, 0.5f), y = ramp(100, 0.25f);
  int n = 100;
  pgshrn(x.data(), y.data(), n, 10.0, 10.0);
  EXPECT_LE(n, 3);
}

// ---- Field map -------------------------------------------------------------------------

TEST_F(Plot, FieldMapSamplesRegionsAndProjectsTheField) {
  // A sphere of radius 2 at the picture's centre (5, 5, 0) in the region MID; a gap (no region)
  // around (7.5, 5, 0), which the two scan lines of each pass do not meet.
  load("    0    0          A sphere and a gap\n"
       "RPP BLK    -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
       "RPP BOX    -20.0 20.0 -20.0 20.0 -20.0 20.0\n"
       "SPH S      5.0 5.0 0.0 2.0\n"
       "SPH GAP    7.5 5.0 0.0 1.0\n"
       "END\n"
       "BLKHOLE 5 +BLK -BOX\n"
       "OUT     5 +BOX -S -GAP\n"
       "MID     5 +S\n"
       "END\n"
       "GEOEND\n"
       "Field map\n"
       "       0.0       0.0       0.0      10.0      10.0       0.0\n"
       "       0.0       1.0       0.0       0.0       0.0       0.0\n"
       "       1.0       1.0       1.0       1.0\n"
       "Field map again\n"
       "       0.0       0.0       0.0      10.0      10.0       0.0\n"
       "       0.0       1.0       0.0       0.0       0.0       0.0\n"
       "       1.0       1.0       3.0       1.0\n",
       {1, 3, 4});
  // A field of 2 along z, perpendicular to the picture, in MID only.
  cmwydl.lmgfon(3, 1) = true;
  cmwydl.bifuni = 2;
  cmwydl.umgfld = 0;
  cmwydl.vmgfld = 0;
  cmwydl.wmgfld = 1;
  chqvzm.matnam(4) = "IRON";
  picture(2);
  std::vector<std::string> l = store_lines();
  auto at = std::find(l.begin(), l.end(), "#Grid:     1     1");
  ASSERT_NE(at, l.end());
  // The centre lies in MID: bx = by = 0, the full strength.
  EXPECT_EQ(*(at + 1), "    3    4    0 0.00000E+00 0.00000E+00 0.20000E+01 MID      IRON    ");

  // Three columns at x = 2.5, 5, 7.5: OUT without field, MID, and the gap (region 0).
  cmwydl.umgfld = 1;
  cmwydl.wmgfld = 0;
  picture(2);
  l = store_lines();
  at = std::find(l.begin(), l.end(), "#Grid:     3     1");
  ASSERT_NE(at, l.end());
  EXPECT_EQ(*(at + 1), "    2    3    0 0.00000E+00 0.00000E+00 0.00000E+00 OUT      " +
                           std::string(chqvzm.matnam(3).view()));
  EXPECT_EQ(*(at + 2), "    3    4    0 0.20000E+01 0.00000E+00 0.20000E+01 MID      IRON    ");
  EXPECT_EQ((at + 3)->substr(0, 51), "    0    0    0 0.00000E+00 0.00000E+00 0.00000E+00");
  EXPECT_EQ(*(at + 4), " ***MATERIAL***NAMES***");
}

} // namespace
} // namespace voran
