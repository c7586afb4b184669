// The driver and the preparation step: treated lines are passed over, heavy-flavour classes,
// the fragmentation schemes, the resampling request, error counting and reporting, the run
// stop after too many errors, the conservation check, colour-flow chains and the compression,
// small-mass systems collapsed into hadrons, and the flavour and mass tests of jet systems.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "oldstring_support.hpp"
#include "records/qmdrun.hpp"

namespace voran {
namespace {

struct PackageDriverTest : test::OldstringTest {
  void SetUp() override {
    test::OldstringTest::SetUp();
    resampling = Resampling();
  }
};

void put(int i, int k1, int kf, float px, float py, float pz) {
  lujets.k(i, 1) = k1;
  lujets.k(i, 2) = kf;
  const float m = ulmass(0, kf);
  lujets.plund(i, 1) = px;
  lujets.plund(i, 2) = py;
  lujets.plund(i, 3) = pz;
  lujets.plund(i, 4) = std::sqrt(px * px + py * py + pz * pz + m * m);
  lujets.plund(i, 5) = m;
}

bool has(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(PackageDriverTest, TreatedLinesArePassedOverAndTheCheckHolds) {
  lujets.nlund = 3;
  put(1, 20000, 57, 0, 0, 1);
  put(2, 20001, 41, 0, 0, 0.5f);
  put(3, 30000, 501, 0, 0, 2);
  const auto out = test::printed_on(15, [] { luexec(); });
  EXPECT_EQ(lujets.nlund, 3);
  EXPECT_EQ(ludat1.mst(24), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ludat1.mst(34), 1);
  // The reference energy counts the lines without a mother.
  EXPECT_NEAR(ludat1.par(75), lujets.plund(1, 4) + lujets.plund(3, 4), 1e-6f);
}

TEST_F(PackageDriverTest, DecaysWalkIntoTheProducts) {
  // An omega decays and its pi0 decays in the same walk; the final state conserves everything.
  lujets.nlund = 1;
  put(1, 0, 34, 0.3f, -0.2f, 2.0f);
  for (int ev = 0; ev < 200; ++ev) {
    lujets.nlund = 1;
    lujets.k(1, 1) = 0;
    luexec();
    ASSERT_EQ(ludat1.mst(24), 0);
    for (int i = 1; i <= lujets.nlund; ++i) {
      if (lujets.k(i, 1) >= 20000) continue;
      const int a = std::abs(lujets.k(i, 2));
      ASSERT_TRUE(a == 1 || a == 7 || a == 17) << a; // photons, electrons, charged pions
    }
  }
  // A heavy-flavour hadron above 100 decays through its block's class.
  lujets.nlund = 1;
  put(1, 0, 101, 0, 0, 3.0f);
  luexec();
  EXPECT_GE(lujets.k(1, 1), 20000);
  EXPECT_GT(lujets.nlund, 2);
}

TEST_F(PackageDriverTest, NoDecaysWithoutTheSwitchOrTheTablePointer) {
  lujets.nlund = 1;
  put(1, 0, 57, 0, 0, 1);
  ludat1.mst(7) = 0;
  luexec();
  EXPECT_EQ(lujets.nlund, 1);
  ludat1.mst(7) = 1;
  ludta3.idb(57) = -ludta3.idb(57);
  luexec();
  EXPECT_EQ(lujets.nlund, 1);
  EXPECT_EQ(lujets.k(1, 1), 0);
}

TEST_F(PackageDriverTest, JetsWithoutFragmentationSchemeStayWhileParticlesDecay) {
  ludat1.mst(5) = 0;
  lujets.nlund = 3;
  put(1, 0, 57, 0, 0, 1);
  put(2, 10000, 501, 0, 0, 5);
  put(3, 0, -501, 0, 0, -5);
  luexec();
  EXPECT_GE(lujets.k(1, 1), 20000);
  EXPECT_EQ(lujets.k(2, 1), 10000);
  EXPECT_EQ(lujets.k(3, 1), 0);
  EXPECT_EQ(ludat1.mst(24), 0);
}

TEST_F(PackageDriverTest, ResamplingRequestStopsTheWalkAtTheFirstJet) {
  resampling.lresamp = true;
  lujets.nlund = 4;
  put(1, 0, 57, 0, 0, 1);
  put(2, 10000, 501, 0, 0, 5);
  put(3, 0, -501, 0, 0, -5);
  put(4, 0, 57, 0, 0, -1);
  for (int mst5 : {0, 1}) {
    ludat1.mst(5) = mst5;
    lujets.nlund = 4;
    lujets.k(1, 1) = 0;
    luexec();
    EXPECT_GE(lujets.k(1, 1), 20000) << mst5;
    EXPECT_EQ(lujets.k(4, 1), 0) << mst5;
  }
}

TEST_F(PackageDriverTest, ChargeChangeIsReportedAsNonConservation) {
  // The K0 made to decay into a u d diquark parton (charge 1/3) or a K+: both change the
  // charge; the jet is left unfragmented.
  ludat1.mst(5) = 0;
  for (int product : {521, 18}) {
    test::reset_oldstring();
    ludat1.mst(19) = 0;
    ludat1.mst(5) = 0;
    ludta3.kdp(4 * 37 - 3) = product;
    ludta3.kdp(4 * 38 - 3) = product;
    lujets.nlund = 1;
    put(1, 0, 19, 0, 0, 1);
    const auto out = test::printed_on(15, [] { luexec(); });
    EXPECT_EQ(ludat1.mst(24), 1) << product;
    EXPECT_EQ(ludat1.mst(25), 6) << product;
    EXPECT_TRUE(has(out, "6: momentum, energy and/or charge were not conserved")) << product;
    EXPECT_TRUE(
        has(out, "     warning  error no 1 has occured in luexec call no       1; error type is"));
  }
}

TEST_F(PackageDriverTest, FullRecordGivesErrorOneAndTheWalkStops) {
  ludat1.mst(30) = 30;
  lujets.nlund = 12;
  for (int i = 1; i <= 12; ++i) put(i, 0, i % 2 ? 57 : 17, 0, 0, 0.1f * i);
  const auto out = test::printed_on(15, [] { luexec(); });
  EXPECT_EQ(ludat1.mst(24), 1);
  EXPECT_EQ(ludat1.mst(25), 1);
  EXPECT_TRUE(has(out, "1: not enough memory available in commonblock lujets"));
  EXPECT_EQ(lujets.k(3, 1), 0); // entries after the first stay untreated
  // With mst(23) = 0 errors are only counted and the walk goes on.
  test::reset_oldstring();
  ludat1.mst(19) = 0;
  ludat1.mst(23) = 0;
  ludat1.mst(30) = 30;
  lujets.nlund = 12;
  for (int i = 1; i <= 12; ++i) put(i, 0, i % 2 ? 57 : 17, 0, 0, 0.1f * i);
  const auto quiet = test::printed_on(15, [] { luexec(); });
  EXPECT_TRUE(quiet.empty());
  EXPECT_EQ(ludat1.mst(24), 1);
  EXPECT_GE(lujets.k(11, 1), 20000);
}

TEST_F(PackageDriverTest, RunStopsOnceFiveHundredErrorsAreCounted) {
  ludat1.mst(24) = 500;
  lujets.nlund = 1;
  put(1, 0, 17, 0, 0, 1);
  bool stopped = false;
  const auto out = test::printed_on(
      15, [] { luexec(); }, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(has(out, "execution will be stopped after printout of event listing"));
  EXPECT_TRUE(has(out, "Abort called from luexec reason lulist(11)-2nd"));
}

TEST_F(PackageDriverTest, SetupWarningsArePrintedAtMostFiveTimes) {
  int printedWarnings = 0;
  for (int call = 0; call < 7; ++call) {
    ludat1.mst(5) = 0;
    lu2jet(1, 1, 2, 10.0f); // two quarks: unphysical flavour set-up
    const auto out = test::printed_on(15, [] { luexec(); });
    printedWarnings += has(out, "2: unphysical flavour setup of jet system");
  }
  EXPECT_EQ(printedWarnings, 5);
  EXPECT_EQ(ludat1.mst(35), 5);
}

TEST_F(PackageDriverTest, BannerIsPrintedOnceOnTheOutputUnit) {
  ludat1.mst(19) = 1;
  const auto out = test::printed_on(15, [] {
    lujets.nlund = 0;
    luexec();
    luexec();
  });
  int n = 0;
  for (const auto& l : out)
    n += l.find("the kelmar monte car - kelset version 6.2") != std::string::npos;
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(has(out, std::string(23, ' ') + "last date of change : 30 march 1986"));
}

TEST_F(PackageDriverTest, ColourFlowChainIsCopiedInColourOrder) {
  // Quark, gluon, antiquark given with colour-flow lines (quark -> gluon -> antiquark).
  lujets.nlund = 6;
  put(1, 0, 501, 0, 3, 3);
  put(3, 0, 500, 0, -3, 0);
  put(5, 0, -501, 0, 0, -3);
  auto flow = [](int line, int a, int b) {
    lujets.k(line, 1) = 70000 + line - 1;
    lujets.k(line, 2) = 1000 + line - 1;
    lujets.plund(line, 1) = float(a);
    lujets.plund(line, 2) = float(b);
    lujets.plund(line, 3) = lujets.plund(line, 4) = lujets.plund(line, 5) = 0;
  };
  flow(2, 3, 0);
  flow(4, 5, 1);
  flow(6, 3, 0);
  ludat1.mst(21) = 0;
  ludat1.mst(12) = 0;
  luprep();
  ASSERT_EQ(lujets.nlund, 9);
  EXPECT_EQ(lujets.k(7, 2), 501);
  EXPECT_EQ(lujets.k(8, 2), 500);
  EXPECT_EQ(lujets.k(9, 2), -501);
  EXPECT_EQ(lujets.k(7, 1) / 10000, 1);
  EXPECT_EQ(lujets.k(8, 1) / 10000, 1);
  EXPECT_EQ(lujets.k(9, 1) / 10000, 0);
  for (int i : {1, 3, 5}) EXPECT_GE(lujets.k(i, 1), 20000) << i;
  // The compression keeps only the copies.
  ludat1.mst(21) = 1;
  luprep();
  EXPECT_EQ(lujets.nlund, 3);
  EXPECT_EQ(lujets.k(2, 2), 500);
}

TEST_F(PackageDriverTest, CompressionLevelsKeepTheLinesTheirLevelNames) {
  // One line of every kind, numbered by its z momentum: treated lines (status 20000..59999)
  // with and without a colour-flow line after them, documentation lines (60000..69999),
  // lines of status 80000 and more, and untreated lines (0..19999). Level 1 removes only the
  // colour-flow lines and the treated partons before them (those up to mst(1) stay, marked
  // 40000); level 2 removes every line that carries a colour-flow line; level 3 removes
  // every treated line as well.
  const int lines[] = {0,     20000, 40000, 30000, 70000, 50000, 70000,
                       20000, 70000, 60000, 80000, 90000, 70000, 10000};
  struct Case {
    int level;
    std::vector<int> kept;
  };
  const Case table[] = {
      {1, {1, 2, 3, 4, 6, 10, 11, 12, 14}}, {2, {1, 2, 3, 10, 11, 14}}, {3, {1, 10, 11, 14}}};
  for (const Case& c : table) {
    const int n = int(std::size(lines));
    lujets.nlund = n;
    for (int i = 1; i <= n; ++i) {
      put(i, lines[i - 1], 17, 0, 0, float(i));
      if (lines[i - 1] == 70000) lujets.k(i, 2) = 1000 + i - 1;
    }
    ludat1.mst(1) = 4;
    ludat1.mst(12) = 0;
    ludat1.mst(21) = c.level;
    luprep();
    ASSERT_EQ(lujets.nlund, int(c.kept.size())) << c.level;
    for (int j = 1; j <= lujets.nlund; ++j) {
      const int from = c.kept[j - 1];
      EXPECT_EQ(lujets.plund(j, 3), float(from)) << c.level << " " << j;
      const int k1 = from == 4 ? 40000 : lines[from - 1]; // kept treated parton re-marked
      EXPECT_EQ(lujets.k(j, 1), k1) << c.level << " " << j;
    }
  }
  ludat1.mst(1) = 0;
  ludat1.mst(21) = 1;
}

TEST_F(PackageDriverTest, ClosedGluonLoopEndsWithOneStatusZeroCopy) {
  lujets.nlund = 6;
  put(1, 0, 500, 2, 0, 0);
  put(3, 0, 500, -1, 1.7f, 0);
  put(5, 0, 500, -1, -1.7f, 0);
  auto flow = [](int line, float a, float b, float c, float d) {
    lujets.k(line, 1) = 70000 + line - 1;
    lujets.k(line, 2) = 1000 + line - 1;
    lujets.plund(line, 1) = a;
    lujets.plund(line, 2) = b;
    lujets.plund(line, 3) = c;
    lujets.plund(line, 4) = d;
    lujets.plund(line, 5) = 0;
  };
  // Colour 1 -> 3 -> 5 -> 1, anticolour the reverse.
  flow(2, 3, 0, 5, 0);
  flow(4, 5, 0, 1, 0);
  flow(6, 1, 0, 3, 0);
  ludat1.mst(12) = 0;
  luprep();
  ASSERT_EQ(lujets.nlund, 3);
  EXPECT_EQ(lujets.k(1, 1) / 10000, 1);
  EXPECT_EQ(lujets.k(2, 1) / 10000, 1);
  EXPECT_EQ(lujets.k(3, 1) / 10000, 0);
}

TEST_F(PackageDriverTest, SmallMassSystemBecomesHadronsWithMomentumKept) {
  // Two systems: a 10 GeV u u-bar string and a light d d-bar pair (mass 1.2 < 0.65 + 1):
  // the light one becomes one or two hadrons, the sums stay.
  lujets.nlund = 4;
  put(1, 10000, 501, 0, 0, 5);
  put(2, 0, -501, 0, 0, -5);
  lujets.plund(1, 4) = lujets.plund(2, 4) = std::sqrt(25 + 0.325f * 0.325f);
  put(3, 10000, 502, 0.6f, 0, 0.1f);
  put(4, 0, -502, -0.5f, 0, 0.1f);
  float before[4] = {};
  for (int i = 1; i <= 4; ++i)
    for (int j = 0; j < 4; ++j) before[j] += lujets.plund(i, j + 1);
  luprep();
  float after[4] = {};
  int hadrons = 0;
  for (int i = 1; i <= lujets.nlund; ++i) {
    if (lujets.k(i, 1) >= 20000) continue;
    for (int j = 0; j < 4; ++j) after[j] += lujets.plund(i, j + 1);
    if (std::abs(lujets.k(i, 2)) < 500) ++hadrons;
  }
  EXPECT_GE(hadrons, 1);
  EXPECT_LE(hadrons, 2);
  EXPECT_GE(lujets.k(3, 1), 20000);
  EXPECT_EQ(lujets.k(1, 1), 10000); // the big system stays
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(after[j], before[j], 2e-4f) << j;
  int q = 0;
  for (int i = 1; i <= lujets.nlund; ++i)
    if (lujets.k(i, 1) < 20000) q += luchge(lujets.k(i, 2));
  EXPECT_EQ(q, 0);
}

TEST_F(PackageDriverTest, OneStringIsNeverCollapsed) {
  lujets.nlund = 2;
  put(1, 10000, 501, 0, 0, 0.2f);
  put(2, 0, -501, 0, 0, -0.2f);
  luprep();
  EXPECT_EQ(lujets.nlund, 2);
  EXPECT_EQ(lujets.k(1, 1), 10000);
}

TEST_F(PackageDriverTest, SystemTestsFlagFlavourAndMass) {
  struct Case {
    int k1, k2, k3;
    float pz;
    int warning;
  };
  const Case cases[] = {
      {501, 500, -501, 5.0f, 0}, // q g qbar
      {501, 500, 502, 5.0f, 2},  // q g q: same colour side
      {501, 500, -501, 0.1f, 3}, // too light
  };
  for (const Case& c : cases) {
    ludat1.mst(26) = 0;
    lujets.nlund = 3;
    put(1, 10000, c.k1, 0, 0, c.pz);
    put(2, 10000, c.k2, 0.5f, 0, 0);
    put(3, 0, c.k3, 0, 0, -c.pz);
    luprep();
    EXPECT_EQ(ludat1.mst(26), c.warning) << c.k3 << " " << c.pz;
  }
}

} // namespace
} // namespace voran
