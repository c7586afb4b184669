#include "geometry/expr_tokens.hpp"

#include <gtest/gtest.h>

#include "expr_support.hpp"

namespace voran {
namespace {

using test::Expr;

// Each edit on a small expression; the text shows ntx tokens, and `whole` the first `shown`
// entries of the array, so that what the edit leaves behind the expression is visible too.
struct EditCase {
  const char* name;
  const char* before;
  char op; // 'i' instx(pos, len), 'd' deltx(pos, len), 'c' copytx(pos, len, to)
  int pos, len, to;
  const char* after;
  int shown;
  const char* whole;
};

class TokenEdits : public testing::TestWithParam<EditCase> {};

TEST_P(TokenEdits, MoveTheRightTokens) {
  const EditCase& c = GetParam();
  Expr e(c.before);
  switch (c.op) {
  case 'i': instx(e.ntx, e.span(), c.pos, c.len); break;
  case 'd': deltx(e.ntx, e.span(), c.pos, c.len); break;
  default: copytx(e.ntx, e.span(), c.pos, c.len, c.to); break;
  }
  EXPECT_EQ(e.str(), c.after);
  Expr whole = e;
  whole.ntx = c.shown;
  EXPECT_EQ(whole.str(), c.whole);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, TokenEdits,
    testing::Values(
        // The gap keeps the old tokens 3 and 4.
        EditCase{"GapKeepsOldTokens", "A + B -", 'i', 3, 2, 0, "A + B - B -", 6, "A + B - B -"},
        EditCase{"GapAtEnd", "A B", 'i', 3, 1, 0, "A B ~", 3, "A B ~"},
        // The vacated end is not cleared.
        EditCase{"DeleteFront", "A B +", 'd', 1, 2, 0, "+", 3, "+ B +"},
        EditCase{"DeleteMiddle", "A B + C -", 'd', 2, 2, 0, "A C -", 5, "A C - C -"},
        EditCase{"CopyForward", "A B +", 'c', 1, 1, 3, "A B A +", 4, "A B A +"},
        // Copy to a lower position: the source has moved up by the gap.
        EditCase{"CopyBackward", "X Y - Z +", 'c', 4, 2, 2, "X Z + Y - Z +", 7, "X Z + Y - Z +"},
        // Copy into the middle of its own source.
        EditCase{"CopyOverlapping", "A B C", 'c', 1, 3, 2, "A A B C B C", 6, "A A B C B C"},
        EditCase{"CopyToEnd", "A B", 'c', 1, 2, 3, "A B A B", 4, "A B A B"}),
    [](const testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

TEST(TokenEditLimits, GrowingPastTheArrayStopsNamingTheLimit) {
  Expr full("A B C D", 4);
  const std::string m1 = test::stop_message([&] { instx(full.ntx, full.span(), 2, 1); });
  EXPECT_NE(m1.find("MXEXEL"), std::string::npos) << m1;
  const std::string m2 = test::stop_message([&] { copytx(full.ntx, full.span(), 1, 1, 5); });
  EXPECT_NE(m2.find("MXEXEL"), std::string::npos) << m2;
  EXPECT_EQ(full.ntx, 4);
  EXPECT_EQ(full.str(), "A B C D");
}

TEST(TokenEditLimits, RangesOutsideTheExpressionStop) {
  Expr e("A B +");
  test::stop_message([&] { deltx(e.ntx, e.span(), 2, 3); });
  test::stop_message([&] { instx(e.ntx, e.span(), 5, 1); });
  test::stop_message([&] { copytx(e.ntx, e.span(), 3, 2, 1); });
  EXPECT_EQ(e.str(), "A B +");
}

} // namespace
} // namespace voran
