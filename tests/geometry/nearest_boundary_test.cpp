// Nearest-boundary flags of regions built end to end: bodies through the body input, name-based
// region records through the region input, then the flags completed and their verdicts listed.
#include "geometry/nearest_boundary.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "geometry/expr_tokens.hpp"
#include "geometry/region_input.hpp"
#include "records/ci7frm.hpp"

namespace voran {
namespace {

constexpr int kVerdicts = 23; // unit of the verdict lines

// A name-based region: its name, neighbour count and zone list ("|", "+", "-", body names).
struct Region {
  std::string name;
  int naz;
  std::vector<std::string> list;
};

// The verdict line of region ir, as written in free format.
std::string verdict(int ir, bool apart) {
  return "  *** Region # " + std::to_string(ir) +
         (apart ? "  Dnear according to    no    overlapping ORs ***"
                : "  Dnear according to possible overlapping ORs ***");
}

class NearestBoundary : public test::BodyListTest {
protected:
  void SetUp() override {
    BodyListTest::SetUp();
    ci7frm.li7frm = false;
  }

  // Reads the bodies and the name-based regions into the geometry area, then completes the
  // flags; the verdicts go to unit kVerdicts.
  void build(const std::vector<test::ListEntry>& bodies, const std::vector<Region>& regions) {
    write_list(bodies, true);
    int nzone = 0, nref = 0, nazt = 0;
    for (const Region& r : regions) {
      std::vector<Token> elements;
      for (std::size_t i = 0; i < r.list.size(); ++i) {
        const std::string& e = r.list[i];
        if (e == "|") {
          if (i > 0) ++nzone;
        } else if (e != "+" && e != "-") {
          ++nref;
        }
        elements.emplace_back(e);
      }
      ++nzone;
      nazt += r.naz == 0 ? 5 : std::abs(r.naz);
      geoscr::write_region_named(kScratch, rt::FixedString<8>(r.name), r.naz, elements);
    }
    geoscr::write_region_end(kScratch);

    run();
    ASSERT_EQ(lfpdck_, gomloc.lfpd);
    const int ltmabd = n_ - 1;
    gomloc.ltma = n_ + nzone + 4 * nref + 2 * nazt;
    lay_out(nzone, static_cast<int>(regions.size()));
    regngn(ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), mriz_view(),
           mrcz_view(), mmiz_view(), mmcz_view(), ir1_view(), ir2_view(), mrdn_view(), rgnm_view(),
           ltmabd, n_, icread_, 0, kGeoOut, kScratch);
    ASSERT_EQ(gomloc.numr, nzone);
    ASSERT_EQ(gomloc.irtru, static_cast<int>(regions.size()));
    const test::FpTraps traps; // as in a run
    dnrset(ma_view(), fpd_view(), locreg_view(), numbod_view(), ir1_view(), ir2_view(), mrdn_view(),
           0, kVerdicts);
  }

  // Starts the next geometry afresh: empty scratch, echo and verdict files.
  static void reset() {
    rt::close_all_units();
    for (int unit : {kScratch, kGeoOut, kVerdicts})
      std::filesystem::remove("fort." + std::to_string(unit));
  }

  static std::vector<int> flags() {
    std::vector<int> out;
    for (int r = 1; r <= gomloc.irtru; ++r) out.push_back(mrdn_view().get(r));
    return out;
  }
  static std::vector<std::string> verdicts() {
    return lines_of("fort." + std::to_string(kVerdicts));
  }
};

struct Case {
  const char* what;
  std::vector<test::ListEntry> bodies;
  std::vector<Region> regions;
  std::vector<int> flags;            // expected flag of each region
  std::vector<std::string> verdicts; // expected verdict lines
};

// Two unions of zones: "| +A | +B" and "| +A -B | +B".
Region two_zones(const char* a, const char* b) { return {"REG", 5, {"|", "+", a, "|", "+", b}}; }

TEST_F(NearestBoundary, FlagsAndVerdicts) {
  const test::ListEntry unit_ball{"SPH", "A", {0, 0, 0, 1}};
  const std::vector<Case> cases = {
      {"a region of one zone gets 1 silently, whatever its card said",
       {unit_ball},
       {{"ONE", 5, {"+", "A"}}, {"ONENEG", -3, {"+", "A"}}},
       {1, 1},
       {}},
      {"a negative neighbour count keeps 1 without a test",
       {{"RCC", "C", {0, 0, 0, 0, 0, 5, 1}}, {"RCC", "D", {0, 0, 0, 0, 0, 5, 1}}},
       {{"REG", -2, {"|", "+", "C", "|", "+", "D"}}},
       {1},
       {}},
      {"spheres whose boxes lie apart",
       {unit_ball, {"SPH", "B", {5, 0, 0, 1}}},
       {two_zones("A", "B")},
       {1},
       {verdict(1, true)}},
      {"spheres whose boxes touch count as apart",
       {unit_ball, {"SPH", "B", {0, 2, 0, 1}}},
       {two_zones("A", "B")},
       {1},
       {verdict(1, true)}},
      {"spheres whose boxes overlap",
       {unit_ball, {"SPH", "B", {0, 0, 1.5, 1}}},
       {two_zones("A", "B")},
       {0},
       {verdict(1, false)}},
      {"the same body inside one zone and outside the other",
       {{"RCC", "A", {0, 0, 0, 0, 0, 5, 1}}, {"TRC", "B", {0, 0, 1, 0, 0, 2, 3, 1}}},
       {{"REG", 5, {"|", "+", "A", "-", "B", "|", "+", "B"}}},
       {1},
       {verdict(1, true)}},
      {"two cylinders of type RCC have no box rule, even far apart",
       {{"RCC", "C", {0, 0, 0, 0, 0, 5, 1}}, {"RCC", "D", {50, 0, 0, 0, 0, 5, 1}}},
       {two_zones("C", "D")},
       {0},
       {verdict(1, false)}},
      {"three zones of which only the second and third may overlap",
       {unit_ball, {"SPH", "B", {5, 0, 0, 1}}, {"SPH", "C", {5.5, 0, 0, 1}}},
       {{"REG", 5, {"|", "+", "A", "|", "+", "B", "|", "+", "C"}}},
       {0},
       {verdict(1, false)}},
      {"verdicts in region order",
       {unit_ball, {"SPH", "B", {5, 0, 0, 1}}, {"SPH", "C", {5.5, 0, 0, 1}}},
       {two_zones("B", "C"), {"ONE", 5, {"+", "A"}}, two_zones("A", "B")},
       {0, 1, 1},
       {verdict(1, false), verdict(3, true)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(c.bodies, c.regions);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_EQ(verdicts(), c.verdicts);
    reset();
  }
}

// A zone taken outside a box body is proven apart from another zone only when that one body
// contains the other zone's whole box.
TEST_F(NearestBoundary, ZoneOutsideABoxBody) {
  const test::ListEntry r1{"RPP", "R1", {0, 10, 0, 10, 0, 10}};
  const test::ListEntry r2{"RPP", "R2", {2, 4, 0, 5, 0, 10}};
  const Region region{"REG", 5, {"|", "+", "R1", "-", "R2", "|", "+", "R3"}};
  struct Box {
    const char* what;
    std::vector<double> r3;
    bool apart;
  };
  const std::vector<Box> boxes = {
      // R3 lies in R1 beside R2: its x range is within R2's, its y range is not, so zone b is a
      // part of zone a.
      {"within the hole's x range only", {2.5, 3.5, 6, 8, 1, 2}, false},
      {"within the hole on all three axes", {2.5, 3.5, 1, 2, 1, 2}, true},
      {"within the hole on two axes", {2.5, 3.5, 1, 2, 9, 11}, false},
      {"filling the hole exactly", {2, 4, 0, 5, 0, 10}, true},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.what);
    build({r1, r2, {"RPP", "R3", b.r3}}, {region});
    EXPECT_EQ(flags(), std::vector<int>{b.apart ? 1 : 0});
    EXPECT_EQ(verdicts(), std::vector<std::string>{verdict(1, b.apart)});
    reset();
  }

  // The first box again: its centre lies inside R1 and R3 and outside R2, in both zones.
  build({r1, r2, {"RPP", "R3", {2.5, 3.5, 6, 8, 1, 2}}}, {region});
  const double point[3] = {3, 7, 1.5};
  auto inside = [&](int k) {
    for (int a = 0; a < 3; ++a)
      if (point[a] < stored(k, 2 * a + 1) || point[a] > stored(k, 2 * a + 2)) return false;
    return true;
  };
  EXPECT_TRUE(inside(1) && !inside(2) && inside(3));
  EXPECT_EQ(mrdn_view().get(1), 0);
}

// Negative bodies are not pooled: two holes whose x ranges join do not make one hole.
TEST_F(NearestBoundary, HolesAreNotJoined) {
  // (4.5, 1.5, 1.5) is in R5, in R1, beside R2 (x > 4) and below R4 (y < 5): in both zones.
  build({{"RPP", "R1", {0, 10, 0, 10, 0, 10}},
         {"RPP", "R2", {2, 4, 0, 5, 0, 10}},
         {"RPP", "R4", {4, 6, 5, 10, 0, 10}},
         {"RPP", "R5", {3, 5, 1, 2, 1, 2}}},
        {{"REG", 5, {"|", "+", "R1", "-", "R2", "-", "R4", "|", "+", "R5"}}});
  EXPECT_EQ(flags(), std::vector<int>{0});
}

// Holes inscribed in spheres and cylinders, and the boxes of cylinders and axis planes.
TEST_F(NearestBoundary, BoxesOfSpheresCylindersAndPlanes) {
  const test::ListEntry big{"RPP", "BIG", {-100, 100, -100, 100, -100, 100}};
  struct Pair {
    const char* what;
    std::vector<test::ListEntry> bodies;
    Region region;
    bool apart;
  };
  const std::vector<Pair> pairs = {
      // Sphere of radius 3: the hole is the cube of half-width 1 around its centre.
      {"box within the cube inscribed in a negative sphere",
       {big, {"SPH", "S", {5, 5, 5, 3}}, {"RPP", "T", {4.5, 5.5, 4, 6, 5, 6}}},
       {"REG", 5, {"|", "+", "BIG", "-", "S", "|", "+", "T"}},
       true},
      {"box reaching past that cube",
       {big, {"SPH", "S", {5, 5, 5, 3}}, {"RPP", "T", {4.5, 6.5, 4, 6, 5, 6}}},
       {"REG", 5, {"|", "+", "BIG", "-", "S", "|", "+", "T"}},
       false},
      // Cylinder along z at x = 5, y = 20 of radius 2: the hole is x, y within 2 / sqrt(2) of
      // the axis, any z.
      {"long box inside a negative cylinder",
       {big, {"ZCC", "Z", {5, 20, 2}}, {"RPP", "T", {4, 6, 19, 21, -100, 100}}},
       {"REG", 5, {"|", "+", "BIG", "-", "Z", "|", "+", "T"}},
       true},
      {"box wider than the cylinder's inscribed square",
       {big, {"ZCC", "Z", {5, 20, 2}}, {"RPP", "T", {3.5, 6.5, 19, 21, 0, 1}}},
       {"REG", 5, {"|", "+", "BIG", "-", "Z", "|", "+", "T"}},
       false},
      // A cylinder along y (z0 = 1, x0 = 2, R = 3) bounds x to [-1, 5] and z to [-2, 4].
      {"along y, apart in x",
       {{"YCC", "Y", {1, 2, 3}}, {"SPH", "S", {7, 0, 1, 2}}},
       two_zones("Y", "S"),
       true},
      {"along y, apart in z",
       {{"YCC", "Y", {1, 2, 3}}, {"SPH", "S", {2, 0, -4, 2}}},
       two_zones("Y", "S"),
       true},
      {"along y, overlapping in x",
       {{"YCC", "Y", {1, 2, 3}}, {"SPH", "S", {6.9, 0, 1, 2}}},
       two_zones("Y", "S"),
       false},
      {"along y, y stays open",
       {{"YCC", "Y", {1, 2, 3}}, {"SPH", "S", {2, 100, 1, 1}}},
       two_zones("Y", "S"),
       false},
      // Along x at y = 0, z = 10, semi-axes 1 and 4: the larger one bounds y to [-4, 4].
      {"elliptic cylinder along x, apart in y",
       {{"XEC", "X", {0, 10, 1, 4}}, {"SPH", "S", {0, 8, 0, 1}}},
       two_zones("X", "S"),
       true},
      {"elliptic cylinder along x, overlapping along z",
       {{"XEC", "X", {0, 10, 1, 4}}, {"SPH", "S", {0, 0, 12.5, 1}}},
       two_zones("X", "S"),
       false},
      {"below z = 5 and above z = 6",
       {{"XYP", "P5", {5}}, {"XYP", "P6", {6}}},
       {"REG", 5, {"|", "+", "P5", "|", "-", "P6"}},
       true},
      {"below z = 6 and above z = 5",
       {{"XYP", "P5", {5}}, {"XYP", "P6", {6}}},
       {"REG", 5, {"|", "+", "P6", "|", "-", "P5"}},
       false},
      {"left of x = 0 and right of x = 0",
       {{"YZP", "P", {0}}, {"SPH", "S", {-20, 0, 0, 1}}},
       {"REG", 5, {"|", "+", "P", "+", "S", "|", "-", "P"}},
       true},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.what);
    build(p.bodies, {p.region});
    EXPECT_EQ(flags(), std::vector<int>{p.apart ? 1 : 0});
    reset();
  }
}

// A body's parameters are stored in its own frame: boxes of bodies carrying different
// transformations are not compared, those of bodies carrying the same one are.
TEST_F(NearestBoundary, TransformedBodies) {
  struct Frames {
    const char* what;
    std::vector<test::ListEntry> bodies;
    bool apart;
  };
  const test::ListEntry a{"SPH", "A", {0, 0, 0, 1}};
  const test::ListEntry b{"SPH", "B", {5, 0, 0, 1}};
  const std::vector<Frames> frames = {
      {"one sphere turned",
       {test::text_line("$Start_transform 3"), a, test::text_line("$End_transform"), b},
       false},
      {"both turned alike",
       {test::text_line("$Start_transform 3"), a, b, test::text_line("$End_transform")},
       true},
      {"turned one way and back",
       {test::text_line("$Start_transform 3"), a, test::text_line("$End_transform"),
        test::text_line("$Start_transform -3"), b, test::text_line("$End_transform")},
       false},
  };
  for (const Frames& f : frames) {
    SCOPED_TRACE(f.what);
    build(f.bodies, {two_zones("A", "B")});
    EXPECT_EQ(flags(), std::vector<int>{f.apart ? 1 : 0});
    reset();
  }
}

// Zones of many references: every reference takes part, the 250th as well as the first.
TEST_F(NearestBoundary, LongZones) {
  std::vector<test::ListEntry> bodies = {{"RPP", "BIG", {-1000, 1000, -1000, 1000, -1000, 1000}}};
  Region region{"REG", 5, {"|", "+", "BIG"}};
  for (int k = 1; k <= 249; ++k) {
    const std::string name = "S" + std::to_string(k);
    bodies.push_back({"ELL", name, {4.0 * k, 0, 0, 4.0 * k + 1, 0, 0, 1}});
    region.list.insert(region.list.end(), {"-", name});
  }
  region.list.insert(region.list.end(), {"|", "+", "S249"});
  build(bodies, {region});
  EXPECT_EQ(flags(), std::vector<int>{1});
}

} // namespace
} // namespace voran
