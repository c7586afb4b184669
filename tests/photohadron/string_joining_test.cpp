// Joining of light pomeron strings: a light string joins the first other string of its pomeron
// at a side where their end partons form a flavour-antiflavour pair, which becomes a gluon; the
// joined string carries the sum of both, and nothing else is touched.
#include "strings_support.hpp"

namespace voran::test {
namespace {

struct PomcorTest : StringsTest {
  void SetUp() override {
    StringsTest::SetUp();
    int ir = -1;
    wkt_pomcor(ir);
    pomdls.iswmdl(25) = 1;
  }
  static int run() {
    int irej = 0;
    wkt_pomcor(irej);
    return irej;
  }
  static std::vector<int> codes(int n) {
    std::vector<int> c;
    for (int k = postrg.npos(2, n); k <= -postrg.npos(3, n); ++k) c.push_back(poevt1.idhep(k));
    return c;
  }
};

TEST_F(PomcorTest, LightStringJoinsAtTheMatchingSide) {
  // String 1: u ... ubar, light. String 2: ubar ... d of the same pomeron; only the first ends
  // (u, ubar) form a pair, so the new string runs ubar (of 1), g, d (of 2).
  const int s1 = string_of({{2, 0, 0, 0.2, 1, 0, 0.0}, {-2, 0, 0, -0.2, -1, 0, 0.0}}, 7);
  const int s2 =
      string_of({{-2, 0.1, 0, 0.3, -5, 0}, {21, 0, 1, 0, 5, -6}, {1, 0, 0, -8, 6, 0}}, 7);
  const int j1 = postrg.npos(1, s1), j2 = postrg.npos(1, s2);
  const int g1 = postrg.npos(2, s1), g2 = postrg.npos(2, s2);
  const Content before = content();
  ASSERT_EQ(run(), 0);
  const auto& s = postrg;
  EXPECT_EQ(s.ncode(s2), -999);
  EXPECT_EQ(s.ncode(s1), 3);
  EXPECT_EQ(s.ipar1(s1), -2);
  EXPECT_EQ(s.ipar2(s1), 1);
  EXPECT_EQ(codes(s1), (std::vector<int>{-2, 21, 21, 1}));
  const int gl = s.npos(2, s1) + 1;
  for (int k = 1; k <= 4; ++k)
    EXPECT_NEAR(poevt1.phep(k, gl), poevt1.phep(k, g1) + poevt1.phep(k, g2), 1e-14);
  EXPECT_EQ(poevt2.icolor(1, gl), 1);
  EXPECT_EQ(poevt2.icolor(2, gl), -5);
  const int jn = s.npos(1, s1);
  EXPECT_EQ(poevt2.iphist(1, jn), s1);
  EXPECT_EQ(poevt2.iphist(2, jn), 7);
  EXPECT_EQ(poevt1.isthep(j1), 2);
  EXPECT_EQ(poevt1.isthep(j2), 2);
  expect_strings_closed();
  expect_same_content(before, content());
  expect_check_silent();
}

TEST_F(PomcorTest, SideOfVanishingPairMassIsChosen) {
  // Both sides pair up; the last ends (d dbar) are collinear, weight 0.9/1e-10, the first ends
  // (s sbar) have a finite pair mass: the strings join at the last ends.
  for (int trial = 0; trial < 20; ++trial) {
    SetUp();
    const int s1 = string_of({{3, 0, 0, 0.3, 1, 0, 0.0}, {-1, 0, 0, -0.2, -1, 0, 0.0}}, 3);
    const int s2 = string_of({{-3, 0, 0, -6, -2, 0, 0.0}, {1, 0, 0, -0.4, 2, 0, 0.0}}, 3);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(codes(s1), (std::vector<int>{3, 21, -3})) << trial;
    EXPECT_EQ(postrg.ncode(s2), -999);
  }
}

TEST_F(PomcorTest, StringsThatMayNotJoinAreLeftAlone) {
  struct Case {
    const char* what;
    int pom1, pom2;
    std::vector<Parton> a, b;
  };
  const std::vector<Parton> light = {{2, 0, 0, 0.2, 1, 0, 0.0}, {-2, 0, 0, -0.2, -1, 0, 0.0}};
  const std::vector<Parton> heavy = {{-2, 0, 0, 9, -3, 0}, {2, 0, 0, -9, 3, 0}};
  const std::vector<Parton> heavy2 = {{1, 0, 0, 9, 3, 0}, {-1, 0, 0, -9, -3, 0}};
  const Case cases[] = {
      {"other pomeron", 4, 5, light, heavy},
      {"pomeron number above 99", 100, 100, light, heavy},
      {"no flavour pair at either side", 4, 4, light, heavy2},
      {"both heavy", 4, 4, heavy2, heavy},
  };
  for (const Case& c : cases) {
    SetUp();
    string_of(c.a, c.pom1);
    string_of(c.b, c.pom2);
    const int nhep = poevt1.nhep;
    poinou.lpri = 5;
    const auto out = printed([&] {
      EXPECT_EQ(run(), 0);
      int ir = -2;
      wkt_pomcor(ir);
    });
    EXPECT_EQ(poevt1.nhep, nhep) << c.what;
    EXPECT_EQ(postrg.ncode(1), 3);
    EXPECT_EQ(postrg.ncode(2), 3);
    EXPECT_EQ(count_containing(out, " WKT_POMCOR: total/joined strings       2       0"), 1)
        << c.what;
  }
}

TEST_F(PomcorTest, SwitchOffChangesNothing) {
  pomdls.iswmdl(25) = 0;
  string_of({{2, 0, 0, 0.2, 1, 0, 0.0}, {-2, 0, 0, -0.2, -1, 0, 0.0}}, 2);
  string_of({{-2, 0, 0, 9, -3, 0}, {2, 0, 0, -9, 3, 0}}, 2);
  const int nhep = poevt1.nhep;
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(poevt1.nhep, nhep);
  EXPECT_EQ(postrg.ncode(2), 3);
}

} // namespace
} // namespace voran::test
