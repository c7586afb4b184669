#include "geometry/body_setting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "geometry/body_input.hpp"
#include "geometry/body_tracer.hpp"
#include "geometry/tracking_support.hpp"
#include "records/comlat.hpp"
#include "records/parem.hpp"

namespace voran {
namespace {

// One body of the test geometry: its mnemonic, name, values at input and the values it is
// later set to.
struct Body {
  const char* type;
  const char* name;
  std::vector<double> old, moved;
};

const std::vector<Body>& movable_bodies() {
  static const std::vector<Body> bodies = {
      {"SPH", "SP", {1, 2, 3, 4}, {-1.5, 0.25, 7, 2.5}},
      {"RCC", "RC", {0, 0, -10, 0, 0, 20, 3}, {1, 2, 3, 0, 5, 0, 1.25}},
      {"REC", "RE", {0, 0, 0, 0, 0, 10, 2, 0, 0, 0, 1, 0}, {5, 5, 5, 10, 0, 0, 0, 0, 3, 0, 1.5, 0}},
      {"TRC", "TR", {0, 0, 0, 0, 0, 10, 4, 2}, {3, 3, 3, 0, 8, 0, 1, 3}},
      {"ELL", "EL", {-1, 0, 0, 1, 0, 0, 4}, {0, -2, 0, 0, 2, 0, 6}},
      {"BOX", "BX", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}, {1, 1, 1, 0, 0, 5, 2, 0, 0, 0, 6, 0}},
      {"RPP", "RP", {-1, 1, -2, 2, -3, 3}, {0, 4, -8, 2, 5, 6}},
      {"ZCC", "ZC", {1, 2, 3}, {-4, 5, 6.5}},
      {"ZEC", "ZE", {1, 2, 3, 4}, {0, 0, 7, 2}},
      {"XYP", "PZ", {10}, {-12.5}},
      {"XZP", "PY", {11}, {13.75}},
      {"YZP", "PX", {12}, {-0.5}},
      {"PLA", "PL", {1, 1, 0, 0, 0, 0}, {0, 3, 4, 1, 2, 3}},
      {"XCC", "XC", {1, 2, 3}, {7, 8, 9}},
      {"XEC", "XE", {1, 2, 3, 4}, {2, 1, 4, 3}},
      {"YCC", "YC", {1, 2, 3}, {-7, -8, 0.75}},
      {"YEC", "YE", {1, 2, 3, 4}, {0, 1, 2, 5}},
      {"QUA", "QU", {1, 1, 1, 0, 0, 0, 0, 0, 0, -25}, {1, 2, 3, 0.5, 0, 0, 1, 0, 0, -100}},
  };
  return bodies;
}

// The geometry deck: every movable body, a wedge (not movable), one zone holding them all.
std::string deck_with(bool moved) {
  std::string text = "    0    0          Bodies set during the run\n";
  text += "RPP BLK    -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4\n";
  text += "RPP WORLD  -100.0 100.0 -100.0 100.0 -100.0 100.0\n";
  std::string zone;
  for (const Body& b : movable_bodies()) {
    text += std::string(b.type) + " " + b.name;
    char v[40];
    for (double x : moved ? b.moved : b.old) {
      std::snprintf(v, sizeof v, " %#.6g", x);
      text += v;
    }
    text += "\n";
    zone += std::string(" -") + b.name;
  }
  text += "WED WD 1 1 1 2 0 0 0 2 0 0 0 2\n";
  text += "END\n";
  text += "BLKHOLE 5 +BLK -WORLD\n";
  text += "AIR     5 +WORLD" + zone + " -WD\n";
  text += "END\nGEOEND\n";
  return text;
}

int input_type(const char* mnemonic) {
  for (int t = 1; t <= kBodyTypes; ++t)
    if (chety[static_cast<std::size_t>(t - 1)] == mnemonic) return t;
  ADD_FAILURE() << "no body type " << mnemonic;
  return 0;
}

// Parameter words of an input type in fpd.
int words_of(int itype) { return 6 + std::max(0, ibias[static_cast<std::size_t>(itype - 1)]); }

class BodySetting : public test::TrackingTest {
protected:
  // Number of the body called `name`.
  static int body(const std::string& name) {
    for (int b = 1; b <= gomloc.numb; ++b)
      if (chfpd_view().get(ma_view().get(8 * (b - 1) + 7) - 2).trimmed() == name) return b;
    ADD_FAILURE() << "no body " << name;
    return 0;
  }
  // First parameter word of body b in fpd.
  static int first_word(int b) { return ma_view().get(8 * (b - 1) + 7) + 2; }
  static std::vector<double> block(int b, int n) {
    std::vector<double> w;
    for (int i = 0; i < n; ++i) w.push_back(fpd_view().get(first_word(b) + i));
    return w;
  }
  static int stamp(int b) { return ma_view().get(8 * (b - 1) + 2); }
  // Traces body b along the ray (s, u) from its start.
  static void trace_body(int b, const double (&s)[3], const double (&u)[3]) {
    for (int i = 0; i < 3; ++i) {
      comlat.sb(i + 1) = s[i];
      comlat.ub(i + 1) = u[i];
    }
    parem.dist = 0;
    qvzagg(8 * (b - 1) + 1, ma_view(), fpd_view());
  }
};

// Setting a body to new values during the run leaves it stored exactly as if it had been read
// with those values, for every movable type, through both entries; no word outside the body's
// block (such as the next body's name) is touched.
TEST_F(BodySetting, StoredAsIfReadWithTheNewValues) {
  read(deck_with(true));
  std::map<std::string, std::vector<double>> expected;
  for (const Body& b : movable_bodies())
    expected[b.name] = block(body(b.name), words_of(input_type(b.type)));

  for (const bool user_entry : {true, false}) {
    SCOPED_TRACE(user_entry ? "setbdy" : "rstbdy");
    read(deck_with(false));
    for (const Body& b : movable_bodies()) {
      const int n = static_cast<int>(b.moved.size());
      if (user_entry)
        setbdy(body(b.name), input_type(b.type), b.moved, n);
      else
        rstbdy(body(b.name), input_type(b.type), b.moved, n);
    }
    for (const Body& b : movable_bodies())
      EXPECT_EQ(block(body(b.name), words_of(input_type(b.type))), expected[b.name]) << b.name;
  }
}

// The storage rules for the forms that are not plain copies of the values.
TEST_F(BodySetting, DerivedWords) {
  read(deck_with(false));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    const char* name;
    const char* type; // of the request
    std::vector<double> values;
    std::vector<double> stored; // nan: the word keeps its value from input
  };
  const double s = 1 / std::sqrt(1 + 4 + 9 + 0.25 + 1 + 1e4);
  const std::vector<Case> cases = {
      {"sphere radius squared", "SP", "SPH", {0, 0, 0, 3}, {0, 0, 0, 3, 9, nan}},
      {"ZCC as ZEC of equal axes", "ZC", "ZEC", {1, 1, 2, 2}, {1, 1, 4, 4, 2, 2}},
      {"ZCC request", "ZC", "ZCC", {1, 1, 2}, {1, 1, 4, 4, 2, 2}},
      {"ZEC without second axis", "ZE", "ZEC", {0, 0, 3, 0}, {0, 0, 9, 9, 3, 3}},
      {"ZEC second axis 1e-15", "ZE", "ZEC", {0, 0, 3, 1e-15}, {0, 0, 9, 9, 3, 3}},
      {"XEC larger second axis", "XE", "XEC", {0, 0, 3, 5}, {0, 0, 9, 25, 5, 3}},
      {"plane normalised", "PL", "PLA", {0, 0, 2, 0, 0, 5}, {0, 0, 1, -5, 0, 0}},
      {"YZP given as XYP keeps its axis", "PX", "XYP", {4}, {4, 1}},
      {"XYP given as XZP keeps its axis", "PZ", "XZP", {-4}, {-4, 3}},
      {"quadric scaled by 7",
       "QU",
       "QUA",
       {7, 14, 21, 3.5, 0, 0, 7, 0, 0, -700},
       {s, 2 * s, 3 * s, 0.5 * s, 0, 0, s, 0, 0, -100 * s}},
      {"RCC turned", "RC", "RCC", {0, 0, 0, 10, 0, 0, 2}, {0, 0, 0, 10, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int b = body(c.name);
    const std::vector<double> before = block(b, static_cast<int>(c.stored.size()));
    setbdy(b, input_type(c.type), c.values, static_cast<int>(c.values.size()));
    const std::vector<double> after = block(b, static_cast<int>(c.stored.size()));
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      const double want = std::isnan(c.stored[i]) ? before[i] : c.stored[i];
      EXPECT_NEAR(after[i], want, 1e-15 * std::max(1.0, std::fabs(want))) << "word " << i;
    }
  }
}

// setbdy drops the cached trace of every body (kloop advances by 2); rstbdy drops only that of
// the changed body, even inside the generation in which it was traced.
TEST_F(BodySetting, CachedTracesOfTheOldShapeAreNotReused) {
  read(test::kNested);
  const int s1 = body("S1"), s2 = body("S2");
  const double o[3] = {0, 0, 0}, ux[3] = {1, 0, 0};

  kloop_advance(); // a new ray: no body holds a trace of it yet
  trace_body(s1, o, ux);
  trace_body(s2, o, ux);
  EXPECT_DOUBLE_EQ(parem.rout, 5);
  const int k0 = parem.kloop;
  ASSERT_EQ(stamp(s1), k0);

  const std::vector<double> bigger = {0, 0, 0, 8};
  rstbdy(s2, 2, bigger, 4);
  EXPECT_EQ(parem.kloop, k0);
  EXPECT_EQ(stamp(s1), k0); // S1's trace of this ray stays valid
  trace_body(s2, o, ux);    // same generation: S2 must be traced afresh
  EXPECT_DOUBLE_EQ(parem.rin, -8);
  EXPECT_DOUBLE_EQ(parem.rout, 8);
  EXPECT_EQ(parem.lri, 1);

  const std::vector<double> smaller = {0, 0, 0, 2};
  setbdy(s2, 2, smaller, 4);
  EXPECT_EQ(parem.kloop, k0 + 2);
  EXPECT_NE(stamp(s1), parem.kloop);
  trace_body(s2, o, ux);
  EXPECT_DOUBLE_EQ(parem.rout, 2);
  EXPECT_EQ(stamp(s2), parem.kloop);
}

// A body moved or resized during the run is found and crossed at its new place by the point
// location and the region tracer.
TEST_F(BodySetting, MovedBodyIsTrackedAtItsNewPlace) {
  read(test::kNested);
  const int core = region("CORE"), shell = region("SHELL"), air = region("AIR");
  const int s2 = body("S2"), boxa = body("BOXA");

  EXPECT_EQ(locate(7, 0, 0), shell);
  test::TraceResult r = first_step(0, 0, 0, 1, 0, 0, 100);
  EXPECT_NEAR(r.s, 5, 1e-9);

  const std::vector<double> bigger = {0, 0, 0, 8};
  setbdy(s2, 2, bigger, 4);
  EXPECT_EQ(locate(7, 0, 0), core);
  r = first_step(0, 0, 0, 1, 0, 0, 100);
  EXPECT_NEAR(r.s, 8, 1e-9);
  EXPECT_EQ(r.irnext, shell);

  const std::vector<double> shifted = {0, 0, -3, 5};
  rstbdy(s2, 2, shifted, 4);
  r = first_step(0, 0, 0, 0, 0, 1, 100);
  EXPECT_NEAR(r.s, 2, 1e-9);
  EXPECT_EQ(r.irnext, shell);

  // The left box slides to x in 60..80: the air the particle starts in now reaches x = 60.
  const std::vector<double> box = {60, 80, -10, 10, -10, 10};
  setbdy(boxa, 9, box, 6);
  EXPECT_EQ(locate(-40, 0, 0), air);
  EXPECT_EQ(locate(70, 0, 0), region("BOXES"));
  r = first_step(55, 0, 0, 1, 0, 0, 100);
  EXPECT_NEAR(r.s, 5, 1e-9);
  EXPECT_EQ(r.irnext, region("BOXES"));
}

// A box moved during the run is found at its new place by the zone search's full scan, which
// passes box zones the point lies plainly outside of on the word of an index of the boxes: the
// index follows each move.  A row of ten boxes along x with gaps of air; the box M, first well
// off the row, is moved into the gap behind one box of the row and then behind another, so that
// the particle leaving that box enters M instead of the air.  M's zone comes before the air's,
// and each step leaves a box whose learned list is still empty, so that nothing traces M before
// the full scan reaches its zone.
TEST_F(BodySetting, MovedBoxIsFoundByTheFullZoneScan) {
  std::string text = "    0    0          Row of boxes\n"
                     "RPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
                     "RPP WORLD -100.0 200.0 -100.0 100.0 -100.0 100.0\n";
  std::string air = "AIR 5 +WORLD", rows;
  for (int i = 0; i < 10; ++i) {
    char line[120];
    std::snprintf(line, sizeof line, "RPP B%d %.1f %.1f -5.0 5.0 -5.0 5.0\n", i, 10.0 * i,
                  10.0 * i + 8);
    text += line;
    air += " -B" + std::to_string(i);
    rows += "R" + std::to_string(i) + " 5 +B" + std::to_string(i) + "\n";
  }
  text += "RPP M 20.0 30.0 50.0 60.0 -5.0 5.0\nEND\nBLKHOLE 5 +BLK -WORLD\nMOVED 5 +M\n" + air +
          " -M\n" + rows + "END\nGEOEND\n";
  read(text);
  const int m = body("M");

  // Leaving the box at x = 10 .. 18 (the others as yet unvisited).
  test::TraceResult r = first_step(14, 0, 0, 1, 0, 0, 100);
  EXPECT_NEAR(r.s, 4, 1e-9);
  EXPECT_EQ(r.irnext, region("AIR"));

  const std::vector<double> first_gap = {8, 9.5, -1, 1, -1, 1};
  setbdy(m, 9, first_gap, 6);
  r = first_step(4, 0, 0, 1, 0, 0, 100);
  EXPECT_NEAR(r.s, 4, 1e-9);
  EXPECT_EQ(r.irnext, region("MOVED"));

  // Moved on by the entry that keeps the other bodies' traces.
  const std::vector<double> third_gap = {28, 29.5, -1, 1, -1, 1};
  rstbdy(m, 9, third_gap, 6);
  r = first_step(24, 0, 0, 1, 0, 0, 100);
  EXPECT_NEAR(r.s, 4, 1e-9);
  EXPECT_EQ(r.irnext, region("MOVED"));
}

// Refused requests: the listing message and stop text of each, or the body named.
TEST_F(BodySetting, RefusedRequestsStopTheRun) {
  read(deck_with(false));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    const char* name;
    int itype;
    std::vector<double> values;
    int count;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"count",
       "SP",
       2,
       {1, 2, 3, 4, 5},
       5,
       {" *** RUN TIME BODY SETTING: INCONSISTENT # OF PARAMETERS    5 FOR BODY TYPE    2 "
        "RUN STOPPED ***",
        " STOP:SETBDY-INCONSISTENT-NUMBER-OF-BODY-PARAMETERS"}},
      {"type mismatch",
       "SP",
       9,
       {1, 2, 3, 4, 5, 6},
       6,
       {" *** RUN TIME MOVE: BODY TYPE MISMATCH    2    9 RUN STOPPED ***",
        " STOP:ACCBDY-JTYPE-NE-ITYPE"}},
      {"cylinders of different axes",
       "ZC",
       16,
       {1, 2, 3},
       3,
       {" *** RUN TIME MOVE: BODY TYPE MISMATCH   10   13 RUN STOPPED ***"}},
      {"wedge",
       "WD",
       8,
       std::vector<double>(12, 1.0),
       12,
       {" *** RUN-TIME ATTEMPT TO MOVE A NON MOVABLE  BODY TYPE    8 RUN STOPPED ***",
        " STOP:ACCBDY-NON-MOVABLE-BODY-TYPE"}},
      {"zero plane normal", "PL", 15, {0, 0, 0, 1, 2, 3}, 6, {"BODY PL", "ZERO PLANE NORMAL"}},
      {"zero quadric", "QU", 20, std::vector<double>(10, 0.0), 10, {"BODY QU", "QUADRIC"}},
      {"not a number", "ZE", 11, {0, 0, 3, nan}, 4, {"BODY ZE", "NON-FINITE"}},
      {"input type", "SP", 21, {1}, 1, {" STOP:SETBDY-NON-EXISTING-BODY-TYPE"}},
      {"short array", "SP", 2, {1, 2, 3}, 4, {"FEWER THAN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int b = body(c.name);
    const std::vector<double> before = block(b, 6);
    const std::string out = stop_of([&] { setbdy(b, c.itype, c.values, c.count); });
    for (const std::string& e : c.expected) EXPECT_NE(out.find(e), std::string::npos) << out;
    EXPECT_EQ(block(b, 6), before) << "the refused body was changed";
    std::remove("fort.11");
    std::remove("fort.15");
  }
  EXPECT_NE(stop_of([&] {
              setbdy(gomloc.numb + 1, 9, movable_bodies()[6].moved, 6);
            }).find("BODY NUMBER"),
            std::string::npos);
}

} // namespace
} // namespace voran
