#include "geometry/body_directives.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/body_input.hpp"
#include "records/rtdfcm.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int kUnit = 23; // directive messages

struct State {
  bool lexfct = false, ltrans = false, lrottr = false;
  double expfct = 1.0, xtrans = 0.0, ytrans = 0.0, ztrans = 0.0;
  int irottr = 0;
  bool apply(const std::string& line) {
    return lextrt(line, lexfct, ltrans, lrottr, expfct, xtrans, ytrans, ztrans, irottr, kUnit);
  }
};

class Directives : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_ = std::make_unique<Chrtdf>(chrtdf);
    chrtdf.rtname(3) = "Rot3";
    chrtdf.rtname(12) = "beamline";
  }
  void TearDown() override {
    chrtdf = *saved_;
    TempDirTest::TearDown();
  }
  // Applies a line that must stop the run; returns what was written on the three units.
  std::vector<std::string> stop_on(State& s, const std::string& line) {
    try {
      s.apply(line);
      ADD_FAILURE() << "no stop for: " << line;
    } catch (const rt::Stop& st) { EXPECT_NE(st.status, 0); }
    rt::close_all_units();
    std::vector<std::string> out = {slurp("fort." + std::to_string(kUnit)), slurp("fort.11"),
                                    slurp("fort.15")};
    for (const char* f : {"fort.23", "fort.11", "fort.15"}) std::remove(f);
    return out;
  }

private:
  std::unique_ptr<Chrtdf> saved_;
};

TEST_F(Directives, EverySpellingOpensAndClosesItsDirective) {
  // The nine spellings: the case of "Start"/"End" and the case of the second part.
  const std::vector<std::pair<std::string, std::string>> forms = {
      {"Start", "expansion"}, {"START", "EXPANSION"}, {"START", "expansion"},
      {"start", "EXPANSION"}, {"START", "Expansion"}, {"Start", "EXPANSION"},
      {"start", "expansion"}, {"start", "Expansion"}, {"Start", "Expansion"}};
  auto respell = [](const std::string& word, const std::string& as) {
    // `as` gives the case pattern: all lower, all upper or a capital first letter.
    std::string w = word;
    const bool upper = as.size() > 1 && std::isupper(static_cast<unsigned char>(as[1]));
    const bool first_up = std::isupper(static_cast<unsigned char>(as[0]));
    for (std::size_t i = 0; i < w.size(); ++i)
      w[i] = static_cast<char>(upper || (i == 0 && first_up) ? std::toupper(w[i])
                                                             : std::tolower(w[i]));
    return w;
  };
  for (const auto& [first, rest] : forms) {
    const std::string s = first, e = respell("end", first);
    State st;
    ASSERT_TRUE(st.apply("$" + s + "_" + respell("expansion", rest) + " 3.5")) << s << rest;
    ASSERT_TRUE(st.apply("$" + s + "_" + respell("translat", rest) + " 1 2 3"));
    ASSERT_TRUE(st.apply("$" + s + "_" + respell("transform", rest) + " 7"));
    EXPECT_TRUE(st.lexfct && st.ltrans && st.lrottr);
    EXPECT_EQ(st.expfct, 3.5);
    EXPECT_EQ(st.xtrans + 10 * st.ytrans + 100 * st.ztrans, 321.0);
    EXPECT_EQ(st.irottr, 7);
    ASSERT_TRUE(st.apply("$" + e + "_" + respell("expansion", rest)));
    ASSERT_TRUE(st.apply("$" + e + "_" + respell("translat", rest)));
    ASSERT_TRUE(st.apply("$" + e + "_" + respell("transform", rest)));
    EXPECT_FALSE(st.lexfct || st.ltrans || st.lrottr);
    EXPECT_EQ(st.expfct, 1.0);
    EXPECT_EQ(st.xtrans + st.ytrans + st.ztrans, 0.0);
    EXPECT_EQ(st.irottr, 0);
  }
}

TEST_F(Directives, OtherLinesAreNotDirectives) {
  for (const char* line : {"$StarT_expansion 2", "$Start-expansion 2", " $Start_expansion 2",
                           "$Start_expans 2", "  SPH ball", "$", "$End_trans"}) {
    State st;
    EXPECT_FALSE(st.apply(line)) << line;
    EXPECT_FALSE(st.lexfct || st.ltrans || st.lrottr);
    EXPECT_EQ(st.expfct, 1.0);
  }
}

TEST_F(Directives, ArgumentsAndTheirColumns) {
  State st;
  // Only 16 characters are compared: the factor may follow without a blank.
  ASSERT_TRUE(st.apply("$Start_expansion2.0"));
  EXPECT_EQ(st.expfct, 2.0);
  st = State{};
  ASSERT_TRUE(st.apply("$start_Expansion  0.25   ignored"));
  EXPECT_EQ(st.expfct, 0.25);
  // Translation numbers in free format, separated by blanks or commas.
  ASSERT_TRUE(st.apply("$Start_translat -1.5, 2e1 ,3"));
  EXPECT_EQ(st.xtrans, -1.5);
  EXPECT_EQ(st.ytrans, 20.0);
  EXPECT_EQ(st.ztrans, 3.0);
  // Transformation by name, with a sign for the inverse.
  struct Case {
    const char* line;
    int irottr;
  };
  for (const Case& c : {Case{"$Start_transform Rot3", 3}, Case{"$Start_transform -Rot3", -3},
                        Case{"$Start_transform    +beamline  extra", 12},
                        Case{"$Start_transform -12", -12}, Case{"$Start_transformRot3", 3}}) {
    State s;
    ASSERT_TRUE(s.apply(c.line)) << c.line;
    EXPECT_EQ(s.irottr, c.irottr) << c.line;
  }
}

TEST_F(Directives, FaultyDirectivesStopWithTheirMessage) {
  const std::string unclosed_exp = " *** Start_expansion directive without corresponding "
                                   "End_expansion, execution terminated *** \n";
  const std::string unmatched_tr = " *** End_translat directive without corresponding "
                                   "Start_translat, execution terminated *** \n";
  const std::string bad_transform = " *** Start_transform directive with ununderstandable "
                                    "name/numder, execution terminated *** \n";
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::string line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"expansion opened twice", {"$Start_expansion 2"}, "$Start_expansion 3", unclosed_exp},
      {"translation closed unopened", {}, "$End_translat", unmatched_tr},
      {"transformation 0", {}, "$Start_transform 0", bad_transform + "$Start_transform 0\n"},
      {"unknown transformation name",
       {},
       "$Start_transform -norot",
       bad_transform + "$Start_transform -norot\n"},
      {"transformation beyond the table",
       {},
       "$Start_transform 10000",
       bad_transform + "$Start_transform 10000\n"},
      {"transformation not an integer",
       {},
       "$Start_transform 2.5",
       bad_transform + "$Start_transform 2.5\n"},
      {"transformation missing", {}, "$Start_transform", bad_transform + "$Start_transform\n"},
      {"translation word instead of a number",
       {},
       "$Start_translation 1 2 3",
       " *** Start_translat directive with no three readable numbers, execution terminated "
       "*** \n$Start_translation 1 2 3\n"},
      {"translation with two numbers",
       {},
       "$Start_translat 1 2",
       " *** Start_translat directive with no three readable numbers, execution terminated "
       "*** \n$Start_translat 1 2\n"},
      {"zero expansion",
       {},
       "$Start_expansion 0.0",
       " *** Start_expansion directive with a factor that is not positive, execution "
       "terminated *** \n$Start_expansion 0.0\n"},
      {"expansion without factor",
       {},
       "$Start_expansion",
       " *** Start_expansion directive with an unreadable factor, execution terminated *** "
       "\n$Start_expansion\n"},
      // Factors and shifts that would take bodies beyond what the tracer can square.
      {"expansion beyond the double range",
       {},
       "$Start_expansion 1e400",
       " *** Start_expansion directive with an unreadable factor, execution terminated *** "
       "\n$Start_expansion 1e400\n"},
      {"expansion beyond any geometry",
       {},
       "$Start_expansion 1e31",
       " *** Start_expansion directive with a factor beyond 1.0E+30, execution terminated *** "
       "\n$Start_expansion 1e31\n"},
      {"translation beyond any geometry",
       {},
       "$Start_translat 0 -2e30 0",
       " *** Start_translat directive with a shift beyond 1.0E+30, execution terminated *** "
       "\n$Start_translat 0 -2e30 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    State st;
    for (const std::string& l : c.before) ASSERT_TRUE(st.apply(l));
    const std::vector<std::string> out = stop_on(st, c.line);
    for (const std::string& unit : out) EXPECT_EQ(unit, c.message);
  }
  State st;
  EXPECT_THROW(st.apply("$Start_transform " + std::string(41, 'r')), rt::Stop);
}

// Bodies in input form, before and after a directive.
struct BodyCase {
  const char* what;
  int type;
  std::vector<double> in;
  std::vector<double> out;
};

TEST(BodyExpansion, ScalesLengthsAndCoordinates) {
  std::vector<double> arb(30);
  for (int i = 0; i < 24; ++i) arb[static_cast<std::size_t>(i)] = i;
  for (int i = 24; i < 30; ++i) arb[static_cast<std::size_t>(i)] = 1234;
  std::vector<double> arb2 = arb;
  for (int i = 0; i < 24; ++i) arb2[static_cast<std::size_t>(i)] *= 2;
  const std::vector<BodyCase> cases = {
      {"RPP", body::rpp, {0, 1, 0, 1, 0, 1}, {0, 2, 0, 2, 0, 2}},
      {"SPH", body::sph, {1, 2, 3, 4}, {2, 4, 6, 8}},
      {"TRC", body::trc, {1, 1, 1, 0, 0, 1, 3, 2}, {2, 2, 2, 0, 0, 2, 6, 4}},
      {"YEC", body::yec, {1, 2, 3, 4}, {2, 4, 6, 8}},
      {"XZP", body::xzp, {-4}, {-8}},
      {"PLA keeps its normal", body::pla, {0, 0, 2, 1, 1, 3}, {0, 0, 2, 2, 2, 6}},
      {"ARB keeps its faces", body::arb, arb, arb2},
      {"QUA sphere",
       body::qua,
       {1, 1, 1, 0, 0, 0, 0, 0, 0, -1},
       {0.25, 0.25, 0.25, 0, 0, 0, 0, 0, 0, -1}},
      {"QUA linear terms",
       body::qua,
       {0, 0, 0, 4, 0, 0, 1, 2, 3, 5},
       {0, 0, 0, 1, 0, 0, 0.5, 1, 1.5, 5}},
  };
  for (const BodyCase& c : cases) {
    std::vector<double> b = c.in;
    bdexpn(c.type, b, static_cast<int>(b.size()), 2.0);
    EXPECT_EQ(b, c.out) << c.what;
  }
}

TEST(BodyTranslation, ShiftsPositionsOnly) {
  std::vector<double> arb(30, 0.0);
  for (int i = 24; i < 30; ++i) arb[static_cast<std::size_t>(i)] = 1234;
  std::vector<double> arb_moved = arb;
  for (int j = 0; j < 8; ++j) {
    arb_moved[static_cast<std::size_t>(3 * j)] = 1;
    arb_moved[static_cast<std::size_t>(3 * j + 1)] = 2;
    arb_moved[static_cast<std::size_t>(3 * j + 2)] = 3;
  }
  const std::vector<BodyCase> cases = {
      {"RPP", body::rpp, {0, 1, 0, 1, 0, 1}, {1, 2, 2, 3, 3, 4}},
      {"RCC", body::rcc, {0, 0, 0, 0, 0, 5, 1}, {1, 2, 3, 0, 0, 5, 1}},
      {"ELL", body::ell, {0, 0, -1, 0, 0, 1, 4}, {1, 2, 2, 1, 2, 4, 4}},
      {"ZCC", body::zcc, {5, 6, 1}, {6, 8, 1}},
      {"XEC", body::xec, {5, 6, 1, 2}, {7, 9, 1, 2}},
      {"YCC", body::ycc, {5, 6, 1}, {8, 7, 1}},
      {"XYP", body::xyp, {5}, {8}},
      {"XZP", body::xzp, {5}, {7}},
      {"YZP", body::yzp, {5}, {6}},
      {"PLA", body::pla, {0, 0, 2, 1, 1, 3}, {0, 0, 2, 2, 3, 6}},
      {"ARB", body::arb, arb, arb_moved},
  };
  for (const BodyCase& c : cases) {
    std::vector<double> b = c.in;
    bdtran(c.type, b, static_cast<int>(b.size()), 1.0, 2.0, 3.0);
    EXPECT_EQ(b, c.out) << c.what;
  }
}

// A quadric moved by a vector must vanish on the moved points of its surface.
TEST(BodyTranslation, QuadricFollowsItsSurface) {
  std::vector<double> q = {1, 1, 1, 0, 0, 0, 0, 0, 0, -1};
  bdtran(body::qua, q, 10, 1.0, 0.0, 0.0);
  EXPECT_EQ(q, (std::vector<double>{1, 1, 1, 0, 0, 0, -2, 0, 0, 0}));

  const std::vector<double> general = {1.5, 2, 0.5, 0.3, -0.7, 0.2, 0.4, -1.1, 0.9, -3};
  auto value = [](const std::vector<double>& a, double x, double y, double z) {
    return a[0] * x * x + a[1] * y * y + a[2] * z * z + a[3] * x * y + a[4] * x * z + a[5] * y * z +
           a[6] * x + a[7] * y + a[8] * z + a[9];
  };
  std::vector<double> moved = general;
  bdtran(body::qua, moved, 10, 0.5, -2.0, 1.25);
  for (const auto& p : {std::array<double, 3>{0, 0, 0}, {1, 2, 3}, {-0.4, 0.9, 2.2}})
    EXPECT_NEAR(value(moved, p[0] + 0.5, p[1] - 2.0, p[2] + 1.25), value(general, p[0], p[1], p[2]),
                1e-12);
}

TEST_F(Directives, NonExistingBodyTypeStops) {
  std::vector<double> b(30, 1.0);
  for (int t : {0, 21}) {
    EXPECT_THROW(bdexpn(t, b, 30, 2.0), rt::Stop);
    EXPECT_THROW(bdtran(t, b, 30, 1.0, 1.0, 1.0), rt::Stop);
  }
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find("1\n *** RUN TIME ATTEMPT TO EXPAND A NON EXISTING BODY TYPE    "
                                  "0 RUN STOPPED ***\n"),
            std::string::npos);
  EXPECT_NE(slurp("fort.11").find(" *** RUN TIME ATTEMPT TO TRANSLATE A NON EXISTING BODY TYPE   "
                                  "21 RUN STOPPED ***\n"),
            std::string::npos);
}

} // namespace
} // namespace voran
