#include "geometry/region_expr.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "expr_support.hpp"
#include "geometry/expr_normalise.hpp"
#include "records/comeps.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Expr;

// Splits a line and returns its tokens joined by blanks, each followed by its length when that
// differs from the stored text's length.
std::string parsed(std::string_view line, int mxelem = 25) {
  std::array<LineToken, 60> txelem;
  std::array<int, 60> lenel{};
  int nelem = -1;
  rparse(line, txelem, nelem, lenel, mxelem, 132);
  std::string s;
  for (int i = 0; i < nelem; ++i) {
    if (i) s += ' ';
    const auto t = txelem[static_cast<std::size_t>(i)].trimmed();
    s += std::string(t);
    if (static_cast<int>(t.size()) != lenel[static_cast<std::size_t>(i)])
      s += "/" + std::to_string(lenel[static_cast<std::size_t>(i)]);
  }
  return s;
}

struct LineCase {
  const char* line;
  const char* tokens;
};

class LineTokens : public testing::TestWithParam<LineCase> {};

TEST_P(LineTokens, SplitAsARegionLine) { EXPECT_EQ(parsed(GetParam().line), GetParam().tokens); }

INSTANTIATE_TEST_SUITE_P(
    Rparse, LineTokens,
    testing::Values(
        LineCase{"", ""}, LineCase{"     ", ""}, LineCase{"END", "END"}, LineCase{"  )", ")"},
        // A bare body name is the inside of the body; so is a lone "ENDCAP".
        LineCase{"TARGET", "+ TARGET"}, LineCase{"ENDCAP", "+ ENDCAP"},
        LineCase{"TARGET 5 | +A +B | +C -D", "TARGET 5 | + A + B | + C - D"},
        // A sign written apart from the neighbour count is joined to it.
        LineCase{"REG - 3 A B", "REG -3 + A + B"}, LineCase{"REG + 3 A", "REG +3 + A"},
        // Juxtaposed bodies are intersected, also after "(" and "|"; nothing before "(".
        LineCase{"REG 5 A(B|C)", "REG 5 + A ( + B | + C )"}, LineCase{"-A B", "- A + B"},
        LineCase{"+A-(B C)", "+ A - ( + B + C )"},
        // After "#" no "+" is inserted.
        LineCase{"R1 0 +A #B", "R1 0 + A # B"},
        // A continuation line that starts with a word: no region count is looked for.
        LineCase{"A B", "+ A + B"}),
    [](const testing::TestParamInfo<LineCase>& i) { return "Line" + std::to_string(i.index); });

class RparseStops : public test::TempDirTest {};

TEST_F(RparseStops, LongWordsAreCutButKeepTheirLength) {
  const std::string word(45, 'W');
  EXPECT_EQ(parsed("R 5 " + word), "R 5 + " + std::string(40, 'W') + "/45");
}

TEST_F(RparseStops, LoneOperatorAndTooManyTokens) {
  for (const char* line : {"+", " (", "|", "#", "-"}) {
    testing::internal::CaptureStdout();
    const std::string m = test::stop_message([&] { parsed(line); });
    EXPECT_NE(testing::internal::GetCapturedStdout().find("NELEM=1, IMPOSSIBLE IC1!!"),
              std::string::npos)
        << line;
    EXPECT_EQ(m, "STOP: VORAN ABORTED");
  }
  // Five words need ten tokens once the "+" are inserted.
  testing::internal::CaptureStdout();
  test::stop_message([&] { parsed("A B C D E", 9); });
  EXPECT_NE(testing::internal::GetCapturedStdout().find("MXELEM = 9"), std::string::npos);
  EXPECT_EQ(parsed("A B C D E", 10), "+ A + B + C + D + E");
}

// Infix to reverse Polish.
struct PolishCase {
  const char* infix;
  const char* polish;
};

class Polish : public testing::TestWithParam<PolishCase> {};

TEST_P(Polish, ConvertsInPlace) {
  Expr e(GetParam().infix);
  exp2rp(e.ntx, e.span(), 400);
  EXPECT_EQ(e.str(), GetParam().polish);
}

INSTANTIATE_TEST_SUITE_P(
    Exp2rp, Polish,
    testing::Values(
        PolishCase{"", ""}, PolishCase{"+ A", "A"}, PolishCase{"- A + B", "@ A - B +"},
        PolishCase{"+ A + ( + B | + C )", "A B C | +"},
        PolishCase{"+ A - ( + B | + C )", "A B C | -"}, PolishCase{"| + A | + B - C", "A B C - |"},
        PolishCase{"+ A + B | + C", "A B + C |"}, PolishCase{"+ A - B - C + D", "A B - C - D +"},
        // A leading "-" after "(" or "|" subtracts from the whole space.
        PolishCase{"+ A + ( - B | - C )", "A @ B - @ C - | +"}, PolishCase{"( ( + A ) )", "A"},
        PolishCase{"+ A - ( + B - ( + C | + D ) )", "A B C D | - -"}),
    [](const testing::TestParamInfo<PolishCase>& i) { return "Expr" + std::to_string(i.index); });

TEST(Exp2rpStops, MalformedExpressionsAndFullStack) {
  struct Bad {
    const char* infix;
    const char* message;
  };
  for (const Bad& b : {Bad{"+ A )", "EXP2RP: Unbalanced parenthesis"},
                       Bad{"( + A", "EXP2RP: Unbalanced parenthesis"},
                       Bad{"+ A ( + B )", "EXP2RP: Operator missing in region expression"},
                       Bad{"( + A ) B", "EXP2RP: Operator missing in region expression"},
                       Bad{"+ A + ( )", "EXP2RP: Operand missing in region expression"},
                       Bad{"+ A + + B", "EXP2RP: Operand missing in region expression"}}) {
    Expr e(b.infix);
    EXPECT_EQ(test::stop_message([&] { exp2rp(e.ntx, e.span(), 400); }), b.message) << b.infix;
  }
  // 98 open parentheses and an operand fill 99 stack entries; one more parenthesis is too many.
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "( ";
    s += "+ A";
    for (int i = 0; i < depth; ++i) s += " )";
    return s;
  };
  Expr ok(nested(98));
  exp2rp(ok.ntx, ok.span(), 400);
  EXPECT_EQ(ok.str(), "A");
  Expr deep(nested(99));
  EXPECT_EQ(test::stop_message([&] { exp2rp(deep.ntx, deep.span(), 400); }),
            "EXP2RP: Increase MXSTCK");
}

TEST(Exp2rpStops, WholeSpaceOperandMustFit) {
  Expr e("- A", 2);
  const std::string m = test::stop_message([&] { exp2rp(e.ntx, e.span(), 2); });
  EXPECT_NE(m.find("MXEXEL"), std::string::npos) << m;
}

// Normal form to zone list, at the lowest optimisation level (no body data needed).
class Zones : public test::TempDirTest {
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
  static std::string zones(std::string_view normal, int mxexel = 400) {
    Expr e(normal);
    Expr out("", 400);
    rp2exp(e.ntx, e.span(), out.ntx, out.span(), mxexel);
    return out.str();
  }
};

TEST_F(Zones, ProductsBecomeZones) {
  struct Case {
    const char* normal;
    const char* zones;
  };
  for (const Case& c :
       {Case{"A B + A C + |", "| + A + B | + A + C"}, Case{"A", "+ A"},
        Case{"A B - C -", "+ A - B - C"}, Case{"@ A -", "- A"}, Case{"A B |", "| + A | + B"},
        Case{"A B C + |", "| + A | + B + C"}, Case{"A B + C |", "| + A + B | + C"},
        Case{"A B + C D + | E F - |", "| + A + B | + C + D | + E - F"},
        // Terms come out sorted, doubled terms once.
        Case{"C A + B - A + D -", "+ A + C - B - D"},
        // An empty zone is dropped, an absorbed zone too.
        Case{"A A - B |", "+ B"}, Case{"A B + A |", "+ A"}, Case{"A B C - |", "| + A | + B - C"}}) {
    EXPECT_EQ(zones(c.normal), c.zones) << c.normal;
  }
}

TEST_F(Zones, RegionWithoutZonesStops) {
  testing::internal::CaptureStdout();
  const std::string m = test::stop_message([] { zones("A A - B @ - |"); });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(m, "STOP: VORAN ABORTED");
  EXPECT_NE(out.find("After geometrical optimisation region ### is empty."), std::string::npos)
      << out;
}

TEST_F(Zones, LimitsOfTheZoneList) {
  // 1001 bodies in one product exceed the product lists.
  std::string big = "B1";
  for (int i = 2; i <= 1001; ++i) big += " B" + std::to_string(i) + " +";
  Expr e(big, 2100);
  Expr out("", 2100);
  const std::string m =
      test::stop_message([&] { rp2exp(e.ntx, e.span(), out.ntx, out.span(), 2100); });
  EXPECT_NE(m.find("MXPROD"), std::string::npos) << m;
  // Three zones of two terms need 16 tokens before the last "|" is dropped.
  const std::string m2 = test::stop_message([] { zones("A B + C D + | E F + |", 15); });
  EXPECT_NE(m2.find("MXEXEL"), std::string::npos) << m2;
  EXPECT_EQ(zones("A B + C D + | E F + |", 16), "| + A + B | + C + D | + E + F");
}

} // namespace
} // namespace voran
