#include "geometry/zone_optimise.hpp"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "expr_support.hpp"
#include "geometry/expr_normalise.hpp"
#include "geometry/geometry_area.hpp"
#include "geometry/region_expr.hpp"
#include "records/comeps.hpp"
#include "records/gomloc.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Expr;

// A zone written as "+A +A -B": its positive and negative term lists of 1000 entries each.
struct Zone {
  explicit Zone(std::string_view text) {
    Expr e(text);
    for (int i = 0; i < e.ntx; ++i) {
      const std::string t(e.tx[static_cast<std::size_t>(i)].trimmed());
      if (t[0] == '+')
        plus[static_cast<std::size_t>(nplus++)] = t.substr(1);
      else
        minus[static_cast<std::size_t>(nminus++)] = t.substr(1);
    }
  }
  // The lists as "(entry,entry,...)" with blank entries shown as "_".
  static std::string list(const std::array<Token, 1000>& l, int n) {
    std::string s = "(";
    for (int i = 0; i < n; ++i) {
      if (i) s += ',';
      const auto t = l[static_cast<std::size_t>(i)].trimmed();
      s += t.empty() ? std::string("_") : std::string(t);
    }
    return s + ")";
  }
  std::string str() const { return "+" + list(plus, nplus) + " -" + list(minus, nminus); }
  void optimise() { optzon(nplus, plus, nminus, minus); }
  std::array<Token, 1000> plus, minus;
  int nplus = 0, nminus = 0;
};

struct ZoneCase {
  int level;
  const char* zone;
  const char* result; // "empty" when both counts come back 0
};

// Bodies of the fixture geometry, stored as the body input leaves them: an 8-word record in ma
// (word 3 the stored type code, word 7 the parameter location p) and a parameter block in fpd
// with the name at p - 2 and stored parameter word w at p + 1 + w.
class Bodies : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_ = gomloc;
    saved_eps_ = comeps;
    gomloc = Gomloc{};
    gomloc.kfpd = 1;
    gomloc.lfpd = 40 * 16;
    gomloc.kma = gomloc.kfpd + 2 * gomloc.lfpd;
    comeps.dsmamx = 1.0 / 128; // boxes are widened by 0.78125 cm
    // Half-spaces z < V, y < V, x < V: stored code 11 with the axis of the normal.
    add("P1", 11, {1.0, 3.0});
    add("P2", 11, {2.0, 3.0});
    add("P3", 11, {3.0, 3.0});
    add("Q2", 11, {2.0, 2.0}); // y < 2
    add("S1", 2, {0.0, 0.0, 0.0, 1.0});
    add("S2", 2, {5.0, 0.0, 0.0, 1.0});
    add("S3", 2, {1.5, 0.0, 0.0, 1.0});
    // Box touching S1's widened box exactly at x = 1.78125.
    add("R1", 9, {2.5625, 3.0, -1.0, 1.0, -1.0, 1.0});
    add("PLA", 12, {0.0, 0.0, 1.0, -1.0});
  }
  void TearDown() override {
    gomloc = saved_;
    comeps = saved_eps_;
    TempDirTest::TearDown();
  }
  void add(std::string_view name, int code, std::initializer_list<double> words) {
    const int k = ++gomloc.numb;
    const int p = 3 + 40 * (k - 1);
    const PoolInts ma = ma_view();
    for (int w = 1; w <= 8; ++w) ma.set(8 * (k - 1) + w, 0);
    ma.set(8 * (k - 1) + 1, k);
    ma.set(8 * (k - 1) + 3, code);
    ma.set(8 * (k - 1) + 7, p);
    chfpd_view().set(p - 2, name);
    int w = 0;
    for (double v : words) fpd_view().set(p + 1 + ++w, v);
  }
  Gomloc saved_;
  Comeps saved_eps_;
};

class ZoneRules : public Bodies, public testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneRules, SimplifyTheZone) {
  const ZoneCase& c = GetParam();
  comeps.ipropt = c.level;
  Zone z(c.zone);
  z.optimise();
  if (std::string(c.result) == "empty") {
    EXPECT_EQ(z.nplus, 0);
    EXPECT_EQ(z.nminus, 0);
  } else {
    EXPECT_EQ(z.str(), c.result);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Optzon, ZoneRules,
    testing::Values(
        // Basic rules at every level.
        ZoneCase{1, "+A +A -B", "+(_,A) -(B)"}, ZoneCase{1, "+A -A", "empty"},
        ZoneCase{1, "+A -@", "empty"}, ZoneCase{1, "+@ +B -C", "+(_,B) -(C)"},
        ZoneCase{1, "+C +A +B -E -D -E", "+(A,B,C) -(_,D,E)"},
        // Level 1 leaves the half-spaces alone; the option word counts modulo 1000.
        ZoneCase{1, "+P1 +P2", "+(P1,P2) -()"}, ZoneCase{1001, "+P1 -P2", "+(P1) -(P2)"},
        ZoneCase{-2, "+P1 -P2", "+(P1) -(P2)"},
        // Plane rules.
        ZoneCase{2, "+P1 +P2", "+(_,P1) -()"}, ZoneCase{2, "-P1 -P2", "+() -(_,P2)"},
        ZoneCase{2, "+P1 -P2", "empty"}, ZoneCase{2, "+P2 -P1", "+(P2) -(P1)"},
        ZoneCase{1002, "+P1 -P2", "empty"}, ZoneCase{2, "+P2 -P2", "empty"},
        ZoneCase{2, "+P3 +P1 +P2", "+(_,_,P1) -()"}, ZoneCase{2, "+P1 -Q2", "+(P1) -(Q2)"},
        ZoneCase{2, "+P2 +Q2 +P1", "+(_,P1,Q2) -()"},
        // At level 2 the spheres' boxes are not looked at.
        ZoneCase{2, "+S1 +S2", "+(S1,S2) -()"},
        // Bounding-box rules.
        ZoneCase{3, "+S1 +S2", "empty"}, ZoneCase{3, "+S1 +S3", "+(S1,S3) -()"},
        ZoneCase{3, "+S1 -S2 -S3", "+(S1) -(_,S3)"},
        // A negative body whose box meets the zone box with zero width goes too.
        ZoneCase{3, "+S1 -R1", "+(S1) -(_)"},
        // Unbounded bodies bound nothing.
        ZoneCase{3, "+PLA -S2", "+(PLA) -(S2)"}, ZoneCase{3, "+P1 -S1", "+(P1) -(S1)"},
        ZoneCase{3, "+P1 +P2 +S2 -S1", "+(_,P1,S2) -(_)"}),
    [](const testing::TestParamInfo<ZoneCase>& i) { return "Case" + std::to_string(i.index); });

// A region line through the whole chain: tokens, reverse Polish, normal form, zones.  The
// optimiser acts both while the products are pruned and when the zones are written.
TEST_F(Bodies, RegionLinesBecomeOptimisedZones) {
  struct Case {
    int level;
    const char* line;
    const char* zones;
  };
  for (const Case& c :
       {// S1 and S2 are apart: their product goes while the expression is normalised.
        Case{3, "SLAB 5 S1 +(S2 | S3)", "+ S1 + S3"},
        Case{1, "SLAB 5 S1 +(S2 | S3)", "| + S1 + S2 | + S1 + S3"},
        // Whole-space operand and plane rules: z < 1 within z < 3 outside S1.
        Case{2, "GAP -3 -(S1 | P1) +P3 | -(P2 - P1)", "| + P3 - P1 - S1 | - P2 | + P1"},
        Case{3, "OUT 0 +S1 -(+S2 | +P3)", "+ S1 - P3"}}) {
    comeps.ipropt = c.level;
    std::array<LineToken, 40> txelem;
    std::array<int, 40> lenel{};
    int nelem = 0;
    rparse(c.line, txelem, nelem, lenel, 40, 132);
    Expr e("", 400);
    for (int i = 3; i <= nelem; ++i) e.tx[static_cast<std::size_t>(e.ntx++)] = txelem[i - 1];
    exp2rp(e.ntx, e.span(), 400);
    rpnorm(e.ntx, e.span(), 400);
    Expr out("", 400);
    rp2exp(e.ntx, e.span(), out.ntx, out.span(), 400);
    EXPECT_EQ(out.str(), c.zones) << c.line << " at level " << c.level;
  }
}

TEST(PlaneDecision, EveryBranch) {
  struct Case {
    const char* sa;
    double a;
    const char* sb;
    double b;
    int k;
  };
  for (const Case& c : {Case{"+", 1, "+", 1, 2}, Case{"-", 1, "-", 1, 2}, Case{"+", 1, "-", 1, -1},
                        Case{"-", 1, "+", 1, -1}, Case{"+", 2, "+", 1, 1}, Case{"+", 1, "+", 2, 2},
                        Case{"-", 1, "-", 2, 1}, Case{"-", 2, "-", 1, 2}, Case{"+", 1, "-", 2, -1},
                        Case{"-", 2, "+", 1, -1}, Case{"+", 2, "-", 1, 0}, Case{"-", 1, "+", 2, 0}})
    EXPECT_EQ(kilpla(c.sa, c.a, c.sb, c.b), c.k) << c.sa << c.a << c.sb << c.b;
}

TEST(TermSort, ByteOrderBlanksFirst) {
  Expr e("ZED A2 A10 B @", 8);
  e.tx[5] = "";
  e.ntx = 6;
  bblsrt(6, e.span());
  EXPECT_EQ(e.tx[0], "") << "blank entry sorts first";
  EXPECT_EQ(e.str(), " @ A10 A2 B ZED");
  // Only the first n entries are touched.
  Expr part("C B A", 3);
  bblsrt(2, part.span());
  EXPECT_EQ(part.str(), "B C A");
  bblsrt(1, part.span());
  bblsrt(0, part.span());
  EXPECT_EQ(part.str(), "B C A");
}

TEST(Absorption, ZonesInsideOtherZonesGo) {
  struct Case {
    const char* text;
    const char* result;
  };
  for (const Case& c : {Case{"| + A | + A + B", "+ A"}, Case{"| + A + B | + A", "+ A"},
                        Case{"| + A | - A", "| + A | - A"}, Case{"| + A | + B", "| + A | + B"},
                        Case{"", ""}, Case{"| + A", "+ A"}, Case{"| + A - B", "+ A - B"},
                        // A doubled zone is kept once.
                        Case{"| + A + B | + A + B", "+ A + B"},
                        Case{"| + A - C | + B | + A - C + D | + B - E", "| + A - C | + B"},
                        // The same name with the other sign absorbs nothing.
                        Case{"| + A + B | - A + B + C", "| + A + B | - A + B + C"},
                        Case{"| + A + B + C | + B | + A", "| + B | + A"}}) {
    Expr e(c.text);
    rmdbls(e.ntx, e.span());
    EXPECT_EQ(e.str(), c.result) << c.text;
  }
}

} // namespace
} // namespace voran
