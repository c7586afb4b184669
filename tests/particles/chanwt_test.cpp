#include "particles/chanwt.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "particles/particles.hpp"
#include "records/decayc.hpp"
#include "records/dimpar.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class Chanwt : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  std::string error_unit() {
    rt::close_all_units();
    return slurp("fort.15");
  }
  std::string listing() { return slurp("fort.11"); }
};

TEST_F(Chanwt, BuiltTableBecomesCumulative) {
  const Decayc before = decayc;
  chanwt();

  // Long-lived neutral kaon: 0.21, 0.12, 0.27, 0.40.
  ASSERT_EQ(part.k1(12), 12);
  ASSERT_EQ(part.k2(12), 15);
  const double kaon_long[] = {0.21, 0.33, 0.60, 1.0};
  for (int c = 12; c <= 15; ++c) EXPECT_NEAR(decayc.wt(c), kaon_long[c - 12], 1e-15) << c;
  EXPECT_EQ(decayc.wt(15), 1.0);

  // Shared by the neutral pion and entry 26: converted once.
  EXPECT_NEAR(decayc.wt(44), 0.99, 1e-15);
  EXPECT_EQ(decayc.wt(45), 1.0);

  // Every owned range rises to exactly 1.
  for (int j = -6; j <= dimpar::idmaxp; ++j) {
    if (part.k1(j) == 0 || part.k2(j) == 0) continue;
    for (int c = part.k1(j); c < part.k2(j); ++c)
      EXPECT_LE(decayc.wt(c), decayc.wt(c + 1)) << "entry " << j << " channel " << c;
    EXPECT_EQ(decayc.wt(part.k2(j)), 1.0) << "entry " << j;
  }

  // Channels owned by no entry keep their weights.
  std::vector<int> unowned = {-2, -1, 32, 33, 36, 37};
  for (int c = 1740; c <= dimpar::idmxdc; ++c) unowned.push_back(c);
  for (int c : unowned) EXPECT_EQ(decayc.wt(c), before.wt(c)) << c;

  EXPECT_EQ(error_unit(), "");
  EXPECT_EQ(listing(), "");
}

// A small table of our own: every entry and channel cleared, then a few ranges set.
class ChanwtSmallTable : public Chanwt {
protected:
  void SetUp() override {
    Chanwt::SetUp();
    clear();
  }
  // Empties the tables and the output files, so that one test can run several cases.
  void clear() {
    for (int j = -6; j <= dimpar::idmaxp; ++j) part.k1(j) = part.k2(j) = 0;
    for (int c = -6; c <= dimpar::idmxdc; ++c) decayc.wt(c) = 0.0;
    rt::close_all_units();
    std::filesystem::remove("fort.11");
    std::filesystem::remove("fort.15");
  }
  void range(int j, int k1, const std::vector<double>& w) {
    part.k1(j) = k1;
    part.k2(j) = k1 + static_cast<int>(w.size()) - 1;
    for (size_t i = 0; i < w.size(); ++i) decayc.wt(k1 + static_cast<int>(i)) = w[i];
  }
  std::string stop_reason() {
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      chanwt();
    } catch (const rt::Stop& s) { status = s.status; }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0);
    return out;
  }
};

struct RangeCase {
  const char* name;
  std::vector<double> weights;
  std::vector<double> cumulative;
  std::string report;
};

TEST_F(ChanwtSmallTable, RangesAreNormalisedAndBadSumsReported) {
  const RangeCase cases[] = {
      {"stable", {1.0}, {1.0}, ""},
      {"exact", {0.25, 0.25, 0.5}, {0.25, 0.5, 1.0}, ""},
      {"short sum",
       {0.49, 0.49},
       {0.5, 1.0},
       "   DECAY SUM ERROR =  0.9800000000000000 KP,K1,K2=    5   10   11\n"},
      {"overrun",
       {0.5, 0.75, 0.25},
       {0.5 / 1.5, 1.25 / 1.5, 1.0},
       "   DECAY WT  ERROR =  1.2500000000000000 IK,KP,K1=   11    5   10\n"
       "   DECAY WT  ERROR =  1.5000000000000000 IK,KP,K1=   12    5   10\n"
       "   DECAY SUM ERROR =  1.5000000000000000 KP,K1,K2=    5   10   12\n"},
      {"zeros",
       {0.0, 0.0},
       {0.0, 0.0},
       "   DECAY SUM ERROR =  0.0000000000000000 KP,K1,K2=    5   10   11\n"},
  };
  for (const RangeCase& c : cases) {
    clear();
    range(5, 10, c.weights);
    chanwt();
    for (size_t i = 0; i < c.cumulative.size(); ++i)
      EXPECT_NEAR(decayc.wt(10 + static_cast<int>(i)), c.cumulative[i], 1e-15) << c.name << i;
    EXPECT_EQ(error_unit(), c.report) << c.name;
    EXPECT_EQ(listing(), "") << c.name;
  }
}

TEST_F(ChanwtSmallTable, SharedRangeConvertedOnce) {
  range(3, 20, {0.99, 0.01});
  range(7, 20, {0.99, 0.01});
  chanwt();
  EXPECT_NEAR(decayc.wt(20), 0.99, 1e-15);
  EXPECT_EQ(decayc.wt(21), 1.0);
  EXPECT_EQ(error_unit(), "");
}

TEST_F(ChanwtSmallTable, LaterOwnerOfAShorterRangeIsReported) {
  range(3, 20, {0.5, 0.25, 0.25});
  part.k1(7) = 20;
  part.k2(7) = 21; // ends where the first owner's cumulative weight is 0.75
  chanwt();
  EXPECT_EQ(decayc.wt(22), 1.0);
  EXPECT_EQ(error_unit(), "   DECAY WTF ERROR =  0.7500000000000000 KP,K1,K2=    7   20   21\n");
}

TEST_F(ChanwtSmallTable, PartlyConvertedRangesStop) {
  struct StopCase {
    int k1, k2;
    const char* reason;
  };
  const StopCase cases[] = {
      {21, 22, "WT>0,LCHDON"}, // starts inside a converted range and runs past it
      {19, 21, "WT<0,IK>IK1"}, // unconverted channel before a converted one
  };
  for (const StopCase& c : cases) {
    clear();
    range(3, 20, {0.5, 0.5});
    decayc.wt(19) = decayc.wt(22) = 1.0; // channels of no entry
    part.k1(7) = c.k1;
    part.k2(7) = c.k2;
    EXPECT_EQ(stop_reason(), std::string(" STOP ") + c.reason + "\n");
    EXPECT_NE(error_unit().find("Abort called from CHANWT"), std::string::npos);
  }
}

TEST_F(ChanwtSmallTable, RangeLongerThanThePartialSumTableStops) {
  range(3, 100, std::vector<double>(101, 1.0 / 101));
  EXPECT_NE(stop_reason().find("CHANNELS"), std::string::npos);
}

} // namespace
} // namespace voran
