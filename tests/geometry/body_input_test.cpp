#include "geometry/body_input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "geometry/names.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::ListEntry;
using test::text_line;

// One body of every type, with the words it must hold after set-up and its stored type code.
struct TypeCase {
  ListEntry body;
  std::vector<double> stored;
  int code;
};

const double kQ = 1.0 / std::sqrt(19.0); // x^2 + y^2 + z^2 - 4 normalised

const std::vector<TypeCase>& every_type() {
  static const std::vector<TypeCase> cases = {
      {{"ARB", "cube", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0,    1,    0,    0,    0,    1,
                        1, 0, 1, 1, 1, 1, 0, 1, 1, 1234, 5678, 1256, 2367, 3478, 1458}},
       {0, 0, 1,  0, 0, 0, -1, 1, 0, 1, 0, 0,    -1,   0,    0,
        1, 0, -1, 0, 1, 1, 0,  0, 0, 1, 6, 1256, 2367, 3478, 1458},
       1},
      {{"SPH", "ball", {1, 2, 3, 4}}, {1, 2, 3, 4, 16, 0}, 2},
      {{"RCC", "pipe", {0, 0, 0, 0, 0, 10, 2}}, {0, 0, 0, 0, 0, 10, 2}, 3},
      {{"REC", "oval", {0, 0, 0, 0, 0, 5, 2, 0, 0, 0, 1, 0}},
       {0, 0, 0, 0, 0, 5, 2, 0, 0, 0, 1, 0},
       4},
      {{"TRC", "cone", {0, 0, 0, 0, 0, 10, 3, 1}}, {0, 0, 0, 0, 0, 10, 3, 1}, 5},
      {{"ELL", "egg", {0, 0, -1, 0, 0, 1, 4}}, {0, 0, -1, 0, 0, 1, 4}, 6},
      {{"BOX", "brick", {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}},
       {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3},
       7},
      {{"WED", "wedge", {1, 1, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2}},
       {1, 1, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2},
       8},
      {{"RPP", "slab", {-1, 1, -2, 2, -3, 3}}, {-1, 1, -2, 2, -3, 3}, 9},
      {{"ZCC", "zcyl", {1, 2, 3}}, {1, 2, 9, 9, 3, 3}, 10},
      {{"ZEC", "zell", {1, 2, 3, 5}}, {1, 2, 9, 25, 5, 3}, 10},
      {{"XYP", "zcut", {5}}, {5, 3, 0, 0, 0, 0}, 11},
      {{"XZP", "ycut", {4}}, {4, 2, 0, 0, 0, 0}, 11},
      {{"YZP", "xcut", {-6}}, {-6, 1, 0, 0, 0, 0}, 11},
      {{"PLA", "tilt", {0, 0, 2, 1, 1, 3}}, {0, 0, 1, -3, 0, 0}, 12},
      {{"XCC", "xcyl", {1, 2, 3}}, {1, 2, 9, 9, 3, 3}, 13},
      {{"XEC", "xell", {1, 2, 5, 3}}, {1, 2, 25, 9, 5, 3}, 13},
      {{"YCC", "ycyl", {-1, -2, 0.5}}, {-1, -2, 0.25, 0.25, 0.5, 0.5}, 14},
      {{"YEC", "yell", {3, 4, 2, 2.5}}, {3, 4, 4, 6.25, 2.5, 2}, 14},
      {{"QUA", "quad", {1, 1, 1, 0, 0, 0, 0, 0, 0, -4}},
       {kQ, kQ, kQ, 0, 0, 0, 0, 0, 0, -4 * kQ},
       15},
  };
  return cases;
}

// The body listing of the list above: type, name or number, the first six values as read and
// the first parameter word, then the further values six to a line.
const std::vector<std::string> kEchoNamed = {
    "  ARB cube             1  0.00000000D+00  0.00000000D+00  0.00000000D+00  0.10000000D+01  "
    "0.00000000D+00  0.00000000D+00         5",
    "                          0.10000000D+01  0.10000000D+01  0.00000000D+00  0.00000000D+00  "
    "0.10000000D+01  0.00000000D+00",
    "                          0.00000000D+00  0.00000000D+00  0.10000000D+01  0.10000000D+01  "
    "0.00000000D+00  0.10000000D+01",
    "                          0.10000000D+01  0.10000000D+01  0.10000000D+01  0.00000000D+00  "
    "0.10000000D+01  0.10000000D+01",
    "                          0.12340000D+04  0.56780000D+04  0.12560000D+04  0.23670000D+04  "
    "0.34780000D+04  0.14580000D+04",
    "  SPH ball             2  0.10000000D+01  0.20000000D+01  0.30000000D+01  0.40000000D+01  "
    "0.00000000D+00  0.00000000D+00        39",
    "  RCC pipe             3  0.00000000D+00  0.00000000D+00  0.00000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.10000000D+02        49",
    "                          0.20000000D+01",
    "  REC oval             4  0.00000000D+00  0.00000000D+00  0.00000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.50000000D+01        60",
    "                          0.20000000D+01  0.00000000D+00  0.00000000D+00  0.00000000D+00  "
    "0.10000000D+01  0.00000000D+00",
    "  TRC cone             5  0.00000000D+00  0.00000000D+00  0.00000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.10000000D+02        76",
    "                          0.30000000D+01  0.10000000D+01",
    "  ELL egg              6  0.00000000D+00  0.00000000D+00 -0.10000000D+01  0.00000000D+00  "
    "0.00000000D+00  0.10000000D+01        88",
    "                          0.40000000D+01",
    "  BOX brick            7  0.00000000D+00  0.00000000D+00  0.00000000D+00  0.10000000D+01  "
    "0.00000000D+00  0.00000000D+00        99",
    "                          0.00000000D+00  0.20000000D+01  0.00000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.30000000D+01",
    "  WED wedge            8  0.10000000D+01  0.10000000D+01  0.10000000D+01  0.20000000D+01  "
    "0.00000000D+00  0.00000000D+00       115",
    "                          0.00000000D+00  0.20000000D+01  0.00000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.20000000D+01",
    "  RPP slab             9 -0.10000000D+01  0.10000000D+01 -0.20000000D+01  0.20000000D+01 "
    "-0.30000000D+01  0.30000000D+01       131",
    "  ZCC zcyl            10  0.10000000D+01  0.20000000D+01  0.30000000D+01  0.00000000D+00  "
    "0.00000000D+00  0.00000000D+00       141",
    "  ZEC zell            11  0.10000000D+01  0.20000000D+01  0.30000000D+01  0.50000000D+01  "
    "0.00000000D+00  0.00000000D+00       151",
    "  XYP zcut            12  0.50000000D+01  0.00000000D+00  0.00000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.00000000D+00       161",
    "  XZP ycut            13  0.40000000D+01  0.00000000D+00  0.00000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.00000000D+00       171",
    "  YZP xcut            14 -0.60000000D+01  0.00000000D+00  0.00000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.00000000D+00       181",
    "  PLA tilt            15  0.00000000D+00  0.00000000D+00  0.20000000D+01  0.10000000D+01  "
    "0.10000000D+01  0.30000000D+01       191",
    "  XCC xcyl            16  0.10000000D+01  0.20000000D+01  0.30000000D+01  0.00000000D+00  "
    "0.00000000D+00  0.00000000D+00       201",
    "  XEC xell            17  0.10000000D+01  0.20000000D+01  0.50000000D+01  0.30000000D+01  "
    "0.00000000D+00  0.00000000D+00       211",
    "  YCC ycyl            18 -0.10000000D+01 -0.20000000D+01  0.50000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.00000000D+00       221",
    "  YEC yell            19  0.30000000D+01  0.40000000D+01  0.20000000D+01  0.25000000D+01  "
    "0.00000000D+00  0.00000000D+00       231",
    "  QUA quad            20  0.10000000D+01  0.10000000D+01  0.10000000D+01  0.00000000D+00  "
    "0.00000000D+00  0.00000000D+00       241",
    "                          0.00000000D+00  0.00000000D+00  0.00000000D+00 -0.40000000D+01",
    "  END                 21  0.00000000D+00  0.00000000D+00  0.00000000D+00  0.00000000D+00  "
    "0.00000000D+00  0.00000000D+00       255",
};

const std::vector<std::string> kEchoNumbered = {
    "  ARB    1  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.1000000D+01  0.0000000D+00  "
    "0.0000000D+00    5",
    "            0.1000000D+01  0.1000000D+01  0.0000000D+00  0.0000000D+00  0.1000000D+01  "
    "0.0000000D+00",
    "            0.0000000D+00  0.0000000D+00  0.1000000D+01  0.1000000D+01  0.0000000D+00  "
    "0.1000000D+01",
    "            0.1000000D+01  0.1000000D+01  0.1000000D+01  0.0000000D+00  0.1000000D+01  "
    "0.1000000D+01",
    "            0.1234000D+04  0.5678000D+04  0.1256000D+04  0.2367000D+04  0.3478000D+04  "
    "0.1458000D+04",
    "  SPH    2  0.1000000D+01  0.2000000D+01  0.3000000D+01  0.4000000D+01  0.0000000D+00  "
    "0.0000000D+00   39",
    "  RCC    3  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.1000000D+02   49",
    "            0.2000000D+01",
    "  REC    4  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.5000000D+01   60",
    "            0.2000000D+01  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.1000000D+01  "
    "0.0000000D+00",
    "  TRC    5  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.1000000D+02   76",
    "            0.3000000D+01  0.1000000D+01",
    "  ELL    6  0.0000000D+00  0.0000000D+00 -0.1000000D+01  0.0000000D+00  0.0000000D+00  "
    "0.1000000D+01   88",
    "            0.4000000D+01",
    "  BOX    7  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.1000000D+01  0.0000000D+00  "
    "0.0000000D+00   99",
    "            0.0000000D+00  0.2000000D+01  0.0000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.3000000D+01",
    "  WED    8  0.1000000D+01  0.1000000D+01  0.1000000D+01  0.2000000D+01  0.0000000D+00  "
    "0.0000000D+00  115",
    "            0.0000000D+00  0.2000000D+01  0.0000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.2000000D+01",
    "  RPP    9 -0.1000000D+01  0.1000000D+01 -0.2000000D+01  0.2000000D+01 -0.3000000D+01  "
    "0.3000000D+01  131",
    "  ZCC   10  0.1000000D+01  0.2000000D+01  0.3000000D+01  0.0000000D+00  0.0000000D+00  "
    "0.0000000D+00  141",
    "  ZEC   11  0.1000000D+01  0.2000000D+01  0.3000000D+01  0.5000000D+01  0.0000000D+00  "
    "0.0000000D+00  151",
    "  XYP   12  0.5000000D+01  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.0000000D+00  161",
    "  XZP   13  0.4000000D+01  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.0000000D+00  171",
    "  YZP   14 -0.6000000D+01  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.0000000D+00  181",
    "  PLA   15  0.0000000D+00  0.0000000D+00  0.2000000D+01  0.1000000D+01  0.1000000D+01  "
    "0.3000000D+01  191",
    "  XCC   16  0.1000000D+01  0.2000000D+01  0.3000000D+01  0.0000000D+00  0.0000000D+00  "
    "0.0000000D+00  201",
    "  XEC   17  0.1000000D+01  0.2000000D+01  0.5000000D+01  0.3000000D+01  0.0000000D+00  "
    "0.0000000D+00  211",
    "  YCC   18 -0.1000000D+01 -0.2000000D+01  0.5000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.0000000D+00  221",
    "  YEC   19  0.3000000D+01  0.4000000D+01  0.2000000D+01  0.2500000D+01  0.0000000D+00  "
    "0.0000000D+00  231",
    "  QUA   20  0.1000000D+01  0.1000000D+01  0.1000000D+01  0.0000000D+00  0.0000000D+00  "
    "0.0000000D+00  241",
    "            0.0000000D+00  0.0000000D+00  0.0000000D+00 -0.4000000D+01",
    "  END   21  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  0.0000000D+00  "
    "0.0000000D+00  255",
};

class BodyInput : public test::BodyListTest {
protected:
  // The lines of the body listing between its heading and the totals, without the plane table
  // that the polyhedron conversion prints (indented by 30 columns).
  static std::vector<std::string> body_lines() {
    std::vector<std::string> out;
    bool in_list = false;
    for (const std::string& l : echo()) {
      if (l.find("Body data") != std::string::npos) {
        in_list = true;
        continue;
      }
      if (l.rfind(" Number of bodies", 0) == 0) break;
      if (in_list && l.find_first_not_of(' ') < 30) out.push_back(l);
    }
    return out;
  }
  // Runs the body input expecting it to stop the run.
  void run_expecting_stop() {
    try {
      run();
      ADD_FAILURE() << "the body input did not stop";
    } catch (const rt::Stop& s) { EXPECT_NE(s.status, 0); }
    rt::flush_all_units();
  }
};

class EveryBodyType : public BodyInput, public testing::WithParamInterface<bool> {};

TEST_P(EveryBodyType, IsEchoedAndStoredInItsWorkingForm) {
  const bool named = GetParam();
  std::vector<ListEntry> list;
  for (const TypeCase& c : every_type()) list.push_back(c.body);
  write_list(list, named);
  parem.xb(1) = 5.0; // the tracer's starting point is reset
  run();

  EXPECT_EQ(body_lines(), named ? kEchoNamed : kEchoNumbered);
  const std::vector<std::string> out = echo();
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[2], std::string(50, ' ') + "Body data");
  EXPECT_TRUE(has_line(out, " Number of bodies        20"));
  EXPECT_TRUE(has_line(out, " Length of FPD-Array    250"));

  const int nbody = static_cast<int>(every_type().size());
  EXPECT_EQ(gomloc.numb, nbody);
  EXPECT_EQ(n_, 8 * nbody + 1);
  EXPECT_EQ(lfpdck_, gomloc.lfpd);
  EXPECT_EQ(icread_, static_cast<int>(lines_of("fort.16").size()));
  EXPECT_EQ(parem.xb(1), 1.999e10);

  for (int k = 1; k <= nbody; ++k) {
    const TypeCase& c = every_type()[static_cast<std::size_t>(k - 1)];
    SCOPED_TRACE(c.body.type);
    EXPECT_EQ(record(k, 1), k);
    EXPECT_EQ(record(k, 3), c.code);
    EXPECT_EQ(record(k, 8), 0);
    for (std::size_t w = 0; w < c.stored.size(); ++w)
      EXPECT_NEAR(stored(k, static_cast<int>(w) + 1), c.stored[w], 1e-14) << "word " << w + 1;
    rt::FixedString<8> name;
    gtbdnm(k, name);
    if (named)
      EXPECT_EQ(name, c.body.name);
    else
      EXPECT_EQ(name, "Body.#" + std::to_string(k));
  }
}

INSTANTIATE_TEST_SUITE_P(BothDialects, EveryBodyType, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "Named" : "Numbered";
                         });

TEST_F(BodyInput, NumberedBodiesTakeTheirNumberOrPosition) {
  write_list({{"SPH", "", {0, 0, 0, 1}, 7},
              {"SPH", "", {0, 0, 0, 2}, 12},
              {"SPH", "", {0, 0, 0, 3}, 0},
              {"SPH", "", {0, 0, 0, 4}, 123}},
             false);
  run();
  const std::vector<std::pair<int, std::string>> expect = {
      {7, "Body.#7 "}, {12, "Body.#12"}, {3, "Body.#3 "}, {123, "Body#123"}};
  for (int k = 1; k <= 4; ++k) {
    rt::FixedString<8> name;
    gtbdnm(k, name);
    EXPECT_EQ(record(k, 1), expect[k - 1].first);
    EXPECT_EQ(name.view(), expect[k - 1].second);
  }
}

TEST_F(BodyInput, NumberedBodyNames) {
  struct Case {
    int number;
    const char* name;
  };
  for (const Case& c : {Case{3, "Body.#3 "}, Case{12, "Body.#12"}, Case{123, "Body#123"},
                        Case{1234, "Bod#1234"}, Case{12345, "Bod12345"}, Case{123456, "Bd123456"},
                        Case{1234567, "B1234567"}, Case{99999999, "99999999"}}) {
    rt::FixedString<8> name;
    numbered_body_name(c.number, name);
    EXPECT_EQ(name.view(), c.name) << c.number;
  }
  rt::FixedString<8> name;
  EXPECT_THROW(numbered_body_name(100000000, name), rt::Stop);
}

TEST_F(BodyInput, VoxelCageBodiesHaveVoxelNames) {
  vxlgcm.lvxlgm = true;
  vxlgcm.nbvxlg = 50;
  vxlgcm.nrvxlg = 3;
  vxlgcm.nb0vxl = 49;
  struct Case {
    int number;
    const char* name;
  };
  for (const Case& c : {Case{48, "Body.#48"}, Case{49, "VOXEL   "}, Case{50, "VOXEL001"},
                        Case{52, "VOXEL003"}, Case{53, "VOXELB01"}, Case{62, "VOXELB10"}}) {
    rt::FixedString<8> name;
    numbered_body_name(c.number, name);
    EXPECT_EQ(name.view(), c.name) << c.number;
  }
  vxlgcm.nrvxlg = 20000;
  rt::FixedString<8> name;
  numbered_body_name(50 + 9998, name);
  EXPECT_EQ(name.view(), "VOXE9999");
  EXPECT_THROW(numbered_body_name(50 + 9999, name), rt::Stop);
}

// The geometry dimension is the second-largest body size (the third when the largest is an
// infinite cylinder); the suggested accuracy follows from it.
TEST_F(BodyInput, DetectedDimensionAndSuggestedAccuracy) {
  struct Case {
    const char* what;
    std::vector<ListEntry> list;
    double dimension;
    double suggestion;
  };
  const std::vector<Case> cases = {
      {"black hole, void and target",
       {{"SPH", "blkbody", {0, 0, 0, 1e5}},
        {"SPH", "void", {0, 0, 0, 1e4}},
        {"RCC", "target", {0, 0, 0, 0, 0, 10, 5}}},
       1e4,
       3.887638e-4},
      {"void of 1000 cm",
       {{"SPH", "blkbody", {0, 0, 0, 1e5}}, {"RPP", "void", {-1000, 1000, -10, 10, -10, 10}}},
       1000,
       5.418314e-5},
      {"one bounded body", {{"SPH", "only", {0, 0, 0, 1}}}, 1e-4, 7.082054e-12},
      {"infinite cylinder largest",
       {{"ZCC", "tube", {0, 0, 1e6}},
        {"SPH", "blkbody", {0, 0, 0, 1e5}},
        {"SPH", "void", {0, 0, 0, 1e4}}},
       1e4,
       3.887638e-4},
      {"quadric sphere of radius 2 first",
       {{"QUA", "q", {1, 1, 1, 0, 0, 0, 0, 0, 0, -4}}, {"SPH", "blkbody", {0, 0, 0, 1e5}}},
       2.0,
       0.0},
      {"flat quadric keeps the size before it",
       {{"SPH", "small", {0, 0, 0, 5}},
        {"QUA", "q", {1, 1, 1, 0, 0, 0, 0, 0, 0, -100}},
        {"SPH", "blkbody", {0, 0, 0, 1e5}}},
       5.0,
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    comeps.dsmamx = 0.0; // no accuracy given on GEOBEGIN
    write_list(c.list, true);
    run();
    const std::string dim = rt::format("(1P,G10.2)", c.dimension);
    EXPECT_TRUE(has_line(listing(), "  Detected max. geometry dimension:" + dim + " cm"));
    if (c.suggestion > 0.0) { EXPECT_NEAR(comeps.dsmamx, c.suggestion, 1e-6 * c.suggestion); }
    EXPECT_EQ(comeps.dsmstd, std::max(1e-11, 1e-6 * comeps.dsmamx));
    EXPECT_EQ(comeps.dxbabs, 1e7 * comeps.dsmamx);
    rt::close_all_units();
    std::remove("fort.11");
    std::remove("fort.16");
  }
}

TEST_F(BodyInput, AccuracyLinesOnTheListing) {
  const std::vector<ListEntry> list = {{"SPH", "blkbody", {0, 0, 0, 1e5}},
                                       {"SPH", "void", {0, 0, 0, 1e4}},
                                       {"SPH", "target", {0, 0, 0, 1}}};
  write_list(list, true);
  run();
  EXPECT_TRUE(has_line(listing(), "  Accuracy parameter:  3.89E-04 suggested:  3.89E-04"));
  EXPECT_TRUE(has_line(listing(), "  Detected max. geometry dimension:  1.00E+04 cm"));
  EXPECT_EQ(comeps.epscgm, 1e-12);
  EXPECT_EQ(comeps.csneps, 5e-16);

  // An accuracy given on GEOBEGIN is kept; the suggestion is printed beside it.
  rt::close_all_units();
  std::remove("fort.11");
  std::remove("fort.16");
  comeps.dsmamx = 1e-3;
  write_list(list, true);
  run();
  EXPECT_TRUE(has_line(listing(), "  Accuracy parameter:  1.00E-03 suggested:  3.89E-04"));
  EXPECT_EQ(comeps.dsmamx, 1e-3);
  EXPECT_EQ(comeps.dxbabs, 1e4);
}

TEST_F(BodyInput, CommentsAndDirectivesAmongTheBodies) {
  chrtdf.rtname(3) = "rot3";
  write_list({text_line("* the outer box"),
              text_line("$start_Expansion 2.0"),
              {"RPP", "box2", {0, 1, 0, 1, 0, 1}},
              text_line("$Start_translat 10 0 0"),
              {"RPP", "box3", {0, 1, 0, 1, 0, 1}},
              {"REC", "rec", {0, 0, 0, 0, 0, 5, 2, 0, 0, 0, 1, 0}},
              {"ARB", "cube", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0,    1,    0,    0,    0,    1,
                               1, 0, 1, 1, 1, 1, 0, 1, 1, 1234, 5678, 1256, 2367, 3478, 1458}},
              text_line("$END_expansion"),
              text_line("$End_translat"),
              text_line("$Start_transform -rot3"),
              {"SPH", "turned", {0, 0, 0, 1}},
              text_line("$End_transform"),
              {"SPH", "plain", {0, 0, 0, 1}}},
             true);
  run();
  const std::vector<std::string> out = echo();
  EXPECT_TRUE(has_line(out, " *---------------    the outer box" + std::string(65, ' ') +
                                "   ---------------*"));
  const std::vector<std::vector<double>> expect = {
      {0, 2, 0, 2, 0, 2}, {10, 12, 0, 2, 0, 2}, {10, 0, 0, 0, 0, 10, 4, 0, 0, 0, 2, 0}};
  for (int k = 1; k <= 3; ++k)
    for (std::size_t w = 0; w < expect[k - 1].size(); ++w)
      EXPECT_EQ(stored(k, static_cast<int>(w) + 1), expect[k - 1][w]) << k << " " << w;
  // The polyhedron's vertices moved; its faces and their order did not.
  EXPECT_EQ(stored(4, 25), 2.0); // smallest vertex distance of the doubled cube
  EXPECT_EQ(stored(4, 26), 6.0);
  EXPECT_NEAR(stored(4, 8), 2.0, 1e-12);   // top face -z + 2 = 0
  EXPECT_NEAR(stored(4, 16), 12.0, 1e-12); // side face -x + 12 = 0
  EXPECT_EQ(record(5, 8), -3);
  EXPECT_EQ(record(6, 8), 0);
  EXPECT_EQ(record(1, 8), 0);
}

TEST_F(BodyInput, DebugLevelListsTheParameterWords) {
  parem.idbg = 3;
  write_list({{"SPH", "a", {1, 2, 3, 4}}, {"RCC", "b", {0, 0, 0, 0, 0, 1, 1}}}, true);
  run();
  const std::vector<std::string> out = echo();
  const auto head = std::find(out.begin(), out.end(), std::string(50, ' ') + "FPD Array");
  ASSERT_NE(head, out.end());
  // Words 1..21 in lines of five: the index of the first and of the last word frame each line;
  // the sphere's parameters are words 5 to 8.
  ASSERT_EQ(out.end() - head, 6);
  EXPECT_EQ(head[1].substr(0, 7), "      1");
  EXPECT_EQ(head[1].substr(7 + 4 * 20), "       0.1000000D+01      5");
  EXPECT_EQ(head[2], "      6       0.2000000D+01       0.3000000D+01       0.4000000D+01       "
                     "0.1600000D+02       0.0000000D+00     10");
  EXPECT_EQ(head[5].substr(head[5].size() - 7), "     25");
}

TEST_F(BodyInput, FaultyInputStopsTheRun) {
  struct Case {
    const char* what;
    std::vector<ListEntry> list;
    const char* file; // where the reason shows
    std::string text;
  };
  const std::vector<Case> cases = {
      {"unknown type",
       {{"SPH", "a", {0, 0, 0, 1}}, {"XYZ", "b", {1}}},
       "fort.22",
       " ITYPE=XYZ does not equal any of the following  :"},
      {"polyhedron with a two-vertex face",
       {{"ARB", "bad", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0,    1,    0,    0,    0,    1,
                        1, 0, 1, 1, 1, 1, 0, 1, 1, 1200, 5678, 1256, 2367, 3478, 1458}}},
       "fort.15",
       "ARB WITH A FAULTY FACE DESCRIPTION"},
      {"polyhedron face with vertices on both sides",
       {{"ARB", "bad", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0,    1,    0,    0,    0,    1,
                        1, 0, 1, 1, 1, 1, 0, 1, 1, 1370, 5678, 1256, 2367, 3478, 1458}}},
       "fort.15",
       "ARB WITH A FAULTY FACE DESCRIPTION"},
      {"expansion left open",
       {text_line("$Start_expansion 2"), {"SPH", "a", {0, 0, 0, 1}}},
       "fort.15",
       " *** Start_expansion directive without corresponding End_expansion, execution "
       "terminated *** "},
      {"transformation left open",
       {text_line("$Start_transform 4"), {"SPH", "a", {0, 0, 0, 1}}},
       "fort.11",
       " *** Start_transform directive without corresponding End_transform, execution "
       "terminated *** "},
      {"REC height along the first semi-axis",
       {{"REC", "r", {0, 0, 0, 0, 0, 5, 2, 0, 1e-3, 0, 1, 0}}},
       "fort.15",
       "REC HEIGHT NOT PERP. TO 1ST SEMIAXIS"},
      {"REC height along the second semi-axis",
       {{"REC", "r", {0, 0, 0, 0, 0, 5, 2, 0, 0, 0, 1, 1e-3}}},
       "fort.15",
       "REC HEIGHT NOT PERP. TO 2ND SEMIAXIS"},
      {"REC semi-axes not perpendicular",
       {{"REC", "r", {0, 0, 0, 0, 0, 5, 2, 1e-3, 0, 0, 1, 0}}},
       "fort.15",
       "REC 1ST AND 2ND SEMIAXIS NOT PERP."},
      {"REC with a zero semi-axis",
       {{"REC", "r", {0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1, 0}}},
       "fort.15",
       "REC HEIGHT OR SEMIAXIS OF ZERO LENGTH"},
      {"plane without a normal",
       {{"PLA", "p", {0, 0, 0, 1, 1, 1}}},
       "fort.15",
       "PLA WITH A ZERO NORMAL VECTOR"},
      {"quadric without coefficients",
       {{"QUA", "q", std::vector<double>(10, 0.0)}},
       "fort.15",
       "QUA WITH ALL COEFFICIENTS ZERO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_list(c.list, true);
    {
      const test::FpTraps traps; // a degenerate body stops the run, never traps
      run_expecting_stop();
    }
    EXPECT_NE(slurp(c.file).find(c.text), std::string::npos) << slurp(c.file);
    rt::close_all_units();
    for (const char* f : {"fort.11", "fort.15", "fort.16", "fort.22"}) std::remove(f);
  }
}

TEST_F(BodyInput, ListWithoutEndRecordStops) {
  geoscr::write_body_named(kScratch, "SPH", rt::FixedString<8>("a"), 1,
                           std::vector<double>{0, 0, 0, 1});
  global.lnmgeo = true;
  gomloc.kfpd = static_cast<int>(kFirstWord);
  gomloc.lfpd = 10;
  gomloc.kma = gomloc.kfpd + 20;
  gomloc.ltma = 9;
  run_expecting_stop();
  EXPECT_NE(slurp("fort.15").find("BODY LIST WITHOUT END RECORD"), std::string::npos);
}

class DuplicateNames : public test::GeometryAreaTest {};

TEST_F(DuplicateNames, TwoBodiesOrTwoRegionsWithOneNameStop) {
  store_bodies({{"target", 9}, {"void", 2}, {"Target", 3}, {"blk", 2}}, 0);
  lay_out(3, 3);
  name_regions({"BLKHOLE", "VOID", "void"});
  EXPECT_NO_THROW(cmgchk()); // names differ in case

  name_regions({"BLKHOLE", "VOID", "VOID"});
  EXPECT_THROW(cmgchk(), rt::Stop);
  rt::flush_all_units();
  EXPECT_NE(slurp("fort.15").find(" Regions n.:         2 and n.:         3 have the same name: "
                                  "VOID    \n Execution terminated"),
            std::string::npos);
  EXPECT_NE(slurp("fort.15").find("REGNAM==REGCHK"), std::string::npos);

  store_bodies({{"target", 9}, {"void", 2}, {"blk", 3}, {"void", 2}}, 0);
  lay_out(3, 3);
  name_regions({"BLKHOLE", "VOID", "TARGET"});
  EXPECT_THROW(cmgchk(), rt::Stop);
  rt::flush_all_units();
  EXPECT_NE(slurp("fort.11").find(" Body n.:         2 and body n.:         4 have the same "
                                  "name: void    \n Execution terminated"),
            std::string::npos);
  EXPECT_NE(slurp("fort.11").find("BODNAM==BODCHK"), std::string::npos);
}

} // namespace
} // namespace voran
