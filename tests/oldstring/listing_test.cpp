// Listings and event quantities: the status marks and the sum line of the event listing, special
// and extra lines, the particle table with its channels (also from a negated pointer), the
// parton table's range, and the quantities of plu with their guarded edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "oldstring_support.hpp"
#include "records/qmdrun.hpp"

namespace voran {
namespace {

struct ListingTest : test::OldstringTest {
  void SetUp() override {
    test::OldstringTest::SetUp();
    iounits = Iounits();
  }
};

void line(int i, int st, int kf, float px, float py, float pz, float m) {
  lujets.k(i, 1) = st;
  lujets.k(i, 2) = kf;
  lujets.plund(i, 1) = px;
  lujets.plund(i, 2) = py;
  lujets.plund(i, 3) = pz;
  lujets.plund(i, 5) = m;
  lujets.plund(i, 4) = std::sqrt(px * px + py * py + pz * pz + m * m);
}

std::vector<std::string> containing(const std::vector<std::string>& all, const std::string& s) {
  std::vector<std::string> out;
  for (const auto& l : all)
    if (l.find(s) != std::string::npos) out.push_back(l);
  return out;
}

TEST_F(ListingTest, EventListingMarksDecayedLinesAndSumsExistingOnes) {
  line(1, 0, 17, 0.1f, 0.2f, 1.0f, 0.138f);
  line(2, 20000, 33, 0.0f, 0.0f, 2.0f, 0.77f);
  lujets.nlund = 2;
  const auto out = test::printed_on(15, [] { lulist(1); });
  rt::FixedString<8> rho;
  luname(33, rho);
  std::string marked(std::string_view(rho).substr(0, 7));
  marked += 'd';
  const auto r = containing(out, marked);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].substr(0, 14), "     2       0");
  const auto s = containing(out, "sum:");
  ASSERT_EQ(s.size(), 1u);
  // Charge first, then the pi+ alone.
  EXPECT_EQ(s[0], rt::format("(10x,'sum:',6(1x,f10.3))", 1.0f, 0.1f, 0.2f, 1.0f, lujets.plund(1, 4),
                             0.138f));
}

TEST_F(ListingTest, SpecialAndExtraLinesAreListedWithoutNames) {
  line(1, 70001, 1001, 1.0f, 2.0f, 3.0f, 0.0f);
  line(2, 0, 17, 0, 0, 0, 0.138f);
  line(3, 5, 7, 4.0f, 0, 0, 0);
  lujets.nlund = 2;
  ludat1.mst(3) = 1;
  const auto out = test::printed_on(15, [] { lulist(2); });
  EXPECT_EQ(containing(out, rt::format("(2x,i4,1x,i7,4x,i7,5(1x,f10.3))", 1, 70001, 1001, 1.0f,
                                       2.0f, 3.0f, lujets.plund(1, 4), 0.0f))
                .size(),
            1u);
  EXPECT_EQ(containing(out, rt::format("(2x,i4,1x,i7,4x,i7,5(1x,f10.3))", 3, 5, 7, 4.0f, 0.0f, 0.0f,
                                       lujets.plund(3, 4), 0.0f))
                .size(),
            1u);
}

TEST_F(ListingTest, ParticleTableListsTheChannelsOnceAlsoFromANegatedPointer) {
  for (int sign : {1, -1}) {
    ludta3.idb(23) = sign * std::abs(ludta3.idb(23));
    ludat1.mst(1) = ludat1.mst(2) = 23;
    const auto out = test::printed_on(15, [] { lulist(3); });
    const auto ch = containing(out, ")    ");
    ASSERT_EQ(ch.size(), 2u) << sign;
    EXPECT_NE(ch[0].find("   98.8"), std::string::npos) << ch[0];
    EXPECT_NE(ch[1].find("    1.2"), std::string::npos) << ch[1];
  }
  ludat1.mst(1) = ludat1.mst(2) = 17;
  const auto pi = test::printed_on(15, [] { lulist(3); });
  EXPECT_EQ(containing(pi, "   17    ").size(), 1u);
  EXPECT_TRUE(containing(pi, ")    ").empty());
  EXPECT_NE(containing(pi, "   17    ")[0].find("    3     0.138"), std::string::npos);
}

TEST_F(ListingTest, ChannelsOfABlockOfCodesFollowItsLastCodeOnce) {
  ludat1.mst(1) = 101;
  ludat1.mst(2) = 104;
  const auto out = test::printed_on(15, [] { lulist(3); });
  int particles = 0, channels = 0, last_particle = -1, first_channel = -1;
  double br = 0;
  for (int n = 0; n < int(out.size()); ++n) {
    const auto& l = out[n];
    if (l.size() > 37 && l[25] == '(' && l[28] == ')' && l.substr(0, 17) == std::string(17, ' ')) {
      ++channels;
      if (first_channel < 0) first_channel = n;
      br += std::stod(l.substr(30, 7));
    } else if (l.size() > 6 && l[0] == ' ' && std::isdigit(static_cast<unsigned char>(l[5]))) {
      ++particles;
      last_particle = n;
    }
  }
  EXPECT_EQ(particles, 4);
  EXPECT_EQ(channels, 7);
  EXPECT_GT(first_channel, last_particle);
  EXPECT_NEAR(br, 100.0, 0.5);
}

TEST_F(ListingTest, ParticleTableEchoesOnTheGeneratorUnitWithItsFlag) {
  iounits.ioflag = true;
  iounits.iou = 31;
  ludat1.mst(1) = ludat1.mst(2) = 23;
  std::vector<std::string> echo;
  const auto out = test::printed_on(15, [&] { echo = test::printed_on(31, [] { lulist(3); }); });
  EXPECT_EQ(containing(echo, " -8-").size(), 3u); // header, separator, particle line
  EXPECT_TRUE(containing(echo, ")    ").empty());
  EXPECT_EQ(containing(out, ")    ").size(), 2u);
}

TEST_F(ListingTest, PartonTableStopsAtTheRequestedFlavour) {
  auto rows = [](const std::vector<std::string>& out) {
    std::vector<int> ifl;
    for (const auto& l : out)
      if (l.size() > 12 && l.substr(0, 4) == "   5" && l[6] == ' ')
        ifl.push_back(std::stoi(l.substr(7, 5)));
    return ifl;
  };
  ludat1.mst(1) = 0;
  ludat1.mst(2) = 3;
  EXPECT_EQ(rows(test::printed_on(15, [] { lulist(4); })), (std::vector<int>{0, 1, 2, 3}));
  ludat1.mst(2) = 0;
  const auto all = rows(test::printed_on(15, [] { lulist(4); }));
  ASSERT_EQ(all.size(), 9u + 8u * 8u);
  EXPECT_EQ(all.back(), 88);
  EXPECT_EQ(std::count(all.begin(), all.end(), 10), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), 19), 0);
}

TEST_F(ListingTest, ParameterTableHasTwentyRows) {
  const auto out = test::printed_on(15, [] { lulist(5); });
  EXPECT_EQ(containing(out, "parameter value table").size(), 1u);
  EXPECT_EQ(out.back(), rt::format("(1x,i5,2(1x,i9),5(1x,f12.4))", 20, ludat1.mst(20),
                                   ludat1.mst(40), ludat1.par(20), ludat1.par(40), ludat1.par(60),
                                   ludat1.par(80), ludta3.dpar(20)));
}

TEST_F(ListingTest, EventQuantities) {
  line(1, 0, 501, 0, 0, 5.0f, 0);
  line(2, 0, -502, 0, 0, -5.0f, 0);
  line(3, 20000, 17, 3.0f, 0, 0, 0.138f); // not an existing line
  lujets.nlund = 3;
  EXPECT_FLOAT_EQ(plu(0, 5), 10.0f);
  EXPECT_FLOAT_EQ(plu(0, 6), 1.0f);
  EXPECT_FLOAT_EQ(plu(0, 1), 0.0f);
  EXPECT_FLOAT_EQ(plu(0, 4), 10.0f);
  line(4, 0, 17, 0, 0, 1.0f, 0);
  line(5, 0, 17, 0.6f, 0.8f, 0.0f, 0.3f);
  line(6, 0, 17, 0, 0, -2.0f, 0.138f);
  lujets.nlund = 6;
  struct Case {
    int i, j;
    double v;
  } cases[] = {{4, 17, std::log(2e10)},
               {5, 19, 0.0},
               {5, 9, 1.0},
               {5, 10, 1.0},
               {5, 11, 1.09},
               {5, 12, std::sqrt(1.09)},
               {5, 13, M_PI / 2},
               {6, 13, M_PI},
               {6, 14, 180.0},
               {5, 15, std::atan2(0.8, 0.6)},
               {5, 7, 1.0},
               {6, 6, 1.0},
               {6, 18, -std::log((std::sqrt(0.138 * 0.138 + 4) + 2) / 0.138)},
               {4, 26, 0.0},
               {-1, 1, 0.0},
               {0, 7, 0.0},
               {4, 20, 0.0},
               {4, 25, 0.0}};
  for (const auto& c : cases)
    EXPECT_NEAR(plu(c.i, c.j), c.v, 1e-4 * std::max(1.0, std::fabs(c.v))) << c.i << " " << c.j;
  ludat1.par(75) = 4.0f;
  EXPECT_FLOAT_EQ(plu(6, 21), -1.0f);
  EXPECT_FLOAT_EQ(plu(4, 24), 0.5f);
}

} // namespace
} // namespace voran
