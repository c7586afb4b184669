#include "geometry/expr_normalise.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "expr_support.hpp"
#include "geometry/region_expr.hpp"
#include "records/comeps.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Expr;

// Every rewrite rule on its own example, applied at the last operator.
struct RuleCase {
  const char* before;
  int rule;
  const char* after;
};

class RewriteRules : public testing::TestWithParam<RuleCase> {};

TEST_P(RewriteRules, ApplyAtTheLastOperator) {
  const RuleCase& c = GetParam();
  Expr e(c.before);
  int irule = -1;
  rpnrul(e.ntx, e.span(), e.ntx, irule);
  EXPECT_EQ(irule, c.rule);
  EXPECT_EQ(e.str(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Rpnrul, RewriteRules,
    testing::Values(
        RuleCase{"A B C | -", 1, "A B - C -"}, RuleCase{"A B C | +", 2, "A B + A C + |"},
        RuleCase{"A B C + -", 3, "A B - A C - |"}, RuleCase{"A B C + +", 4, "A B + C +"},
        RuleCase{"A B C - -", 5, "A B - A C + |"}, RuleCase{"A B C - +", 6, "A B + C -"},
        RuleCase{"A B C | |", 7, "A B | C |"}, RuleCase{"A B - C +", 8, "A C + B -"},
        RuleCase{"A B | C -", 9, "A C - B C - |"}, RuleCase{"A B | C +", 10, "A C + B C + |"},
        RuleCase{"@ A - B +", 8, "@ B + A -"},
        // Compound operands are copied whole.
        RuleCase{"P Q - B C | +", 2, "P Q - B + P Q - C + |"},
        RuleCase{"P Q + B | C +", 10, "P Q + C + B C + |"},
        RuleCase{"A B | C D | -", 1, "A B | C - D -"},
        // A rule applies inside a longer expression and leaves the rest alone.
        RuleCase{"Z A B C | + |", 0, "Z A B C | + |"}, RuleCase{"A B | C |", 0, "A B | C |"},
        RuleCase{"A B C + |", 0, "A B C + |"}, RuleCase{"A B + C -", 0, "A B + C -"},
        RuleCase{"A", 0, "A"}),
    [](const testing::TestParamInfo<RuleCase>& i) { return "Case" + std::to_string(i.index); });

TEST(RewriteRules, RuleInsideALongerExpression) {
  Expr e("Z A B C | + |");
  int irule = -1;
  rpnrul(e.ntx, e.span(), 6, irule);
  EXPECT_EQ(irule, 2);
  EXPECT_EQ(e.str(), "Z A B + A C + | |");
}

TEST(Operands, StartsOfBothOperands) {
  struct Case {
    const char* expr;
    int pos, left, right;
  };
  for (const Case& c :
       {Case{"A B +", 3, 1, 2}, Case{"A B C | +", 5, 1, 2}, Case{"A B C | +", 4, 2, 3},
        Case{"A B | C D - +", 7, 1, 4}, Case{"A B | C D - +", 3, 1, 2},
        // An operator without its left operand.
        Case{"B +", 2, 0, 1}}) {
    Expr e(c.expr);
    int l = -1, r = -1;
    subtrm(c.pos, e.span(), l, r);
    EXPECT_EQ(l, c.left) << c.expr << " at " << c.pos;
    EXPECT_EQ(r, c.right) << c.expr << " at " << c.pos;
  }
}

// Removal of an empty product (always A A - here) and of what it makes empty.
TEST(EmptyProducts, DisappearWithWhatTheyEmpty) {
  struct Case {
    const char* expr;
    int low, len;
    const char* after;
    int next;
  };
  for (const Case& c : {// In a union the other operand remains, on either side.
                        Case{"A A - B |", 1, 2, "B", 1}, Case{"B A A - |", 2, 2, "B", 2},
                        Case{"X Y + A A - |", 4, 2, "X Y +", 4},
                        // Subtracted from something: the something remains.
                        Case{"B A A - -", 2, 2, "B", 2},
                        // Intersected, or subtracted from: the whole operation is empty.
                        Case{"A A - B + C |", 1, 2, "C", 1}, Case{"C B A A - + |", 3, 2, "C", 2},
                        Case{"C A A - B - |", 2, 2, "C", 2}, Case{"A A - B +", 1, 2, "", 1},
                        Case{"A A -", 1, 2, "", 1},
                        // Inside a longer union the scan resumes where the removal was.
                        Case{"P A A - | Q |", 2, 2, "P Q |", 2}}) {
    Expr e(c.expr);
    int low = c.low;
    delsz(e.ntx, e.span(), low, c.len);
    EXPECT_EQ(e.str(), c.after) << c.expr;
    EXPECT_EQ(low, c.next) << c.expr;
  }
}

class Normalise : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_ = comeps.ipropt;
    comeps.ipropt = 1;
  }
  void TearDown() override {
    comeps.ipropt = saved_;
    TempDirTest::TearDown();
  }
  int saved_ = 0;
  static std::string normal(std::string_view polish, int mxexel = 400) {
    Expr e(polish, 400);
    rpnorm(e.ntx, e.span(), mxexel);
    return e.str();
  }
  // The whole chain from the infix tokens of a region to its zone list.
  static std::string zones(std::string_view infix) {
    Expr e(infix, 400);
    exp2rp(e.ntx, e.span(), 400);
    rpnorm(e.ntx, e.span(), 400);
    Expr out("", 400);
    rp2exp(e.ntx, e.span(), out.ntx, out.span(), 400);
    return out.str();
  }
};

TEST_F(Normalise, RewritesIntoUnionsOfProducts) {
  struct Case {
    const char* polish;
    const char* normal;
  };
  for (const Case& c :
       {Case{"A B C | -", "A B - C -"}, Case{"A B C | +", "A B + A C + |"},
        // The whole-space operand goes once the product has a positive body.
        Case{"@ A - B +", "B A -"}, Case{"A B | C D | +", "A C + B C + | A D + | B D + |"},
        Case{"A B C D | - -", "A B - A C + | A D + |"},
        // B - (A - (A - C)) = (B - A) | ((B & A) - C)
        Case{"B A A C - - -", "B A - B A + C - |"}, Case{"A B C + D + -", "A B - A C - | A D - |"},
        // Already in normal form: nothing is touched, not even the empty
        // product.
        Case{"A A - B |", "A A - B |"}, Case{"A B + C -", "A B + C -"}, Case{"A B +", "A B +"},
        Case{"A B | C +", "A C + B C + |"}}) {
    EXPECT_EQ(normal(c.polish), c.normal) << c.polish;
  }
}

TEST_F(Normalise, PruningDropsEmptyProducts) {
  struct Case {
    const char* polish;
    const char* normal;
  };
  // X & ((A - A) | B): the empty product goes with its union.
  for (const Case& c : {Case{"X A A - B | +", "X B +"},
                        // (A - A) & B: the whole intersection is empty.
                        Case{"A A - B +", ""},
                        // X & ((A | B) - A): the product X & A - A goes with its union.
                        Case{"X A B | A - +", "X B + A -"}}) {
    EXPECT_EQ(normal(c.polish), c.normal) << c.polish;
  }
}

// Regions with parentheses and unions, from the line to the zones.
TEST_F(Normalise, RegionsWithParenthesesBecomeZones) {
  struct Case {
    const char* infix;
    const char* zones;
  };
  for (const Case& c :
       {Case{"+ A - ( + B | + C )", "+ A - B - C"},
        Case{"+ A + ( + B | + C )", "| + A + B | + A + C"},
        Case{"+ A - ( + B + C )", "| + A - B | + A - C"},
        Case{"+ A - ( + B - C )", "| + A - B | + A + C"},
        Case{"( + A | + B ) - C", "| + A - C | + B - C"},
        Case{"( + A | + B ) + ( + C | + D )", "| + A + C | + B + C | + A + D | + B + D"},
        Case{"+ T - ( + B | + C ) | + D", "| + T - B - C | + D"},
        // A zone that another zone contains is absorbed.
        Case{"+ A + ( + B | + C ) | + A", "+ A"},
        // Contradictory products vanish.
        Case{"+ A + ( + B | - A )", "+ A + B"}, Case{"- A + ( + B | + C )", "| + B - A | + C - A"},
        Case{"+ A - ( - B )", "+ A + B"}}) {
    EXPECT_EQ(zones(c.infix), c.zones) << c.infix;
  }
}

TEST_F(Normalise, GrowthPastTheArrayStopsNamingTheLimit) {
  // (A|B) & (C|D) & (E|F) expands into eight products of three bodies.
  const std::string polish = "A B | C D | + E F | +";
  const std::string m = test::stop_message([&] { normal(polish, 30); });
  EXPECT_NE(m.find("MXEXEL"), std::string::npos) << m;
  const std::string full = normal(polish, 400);
  EXPECT_EQ(std::count(full.begin(), full.end(), '|'), 7) << full;
}

} // namespace
} // namespace voran
