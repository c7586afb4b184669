// Chain index and chain statistics (dt_chasta) and the event listing (dt_evtout): chains turned
// to start on their projectile side with the daughter links of their nucleons following,
// classification by end-parton kinds, the entries that are never indexed, the run table, and
// the two listings with their layouts.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "parton_support.hpp"
#include "records/dtevt.hpp"
#include "records/dtixch.hpp"
#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pydat4.hpp"

namespace voran {
namespace {

std::string rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct DpmChainIndex : ::testing::Test {
  void SetUp() override {
    test::reset_partons();
    pydat1 = Pydat1();
    pydat2 = Pydat2();
    pydat3 = Pydat3();
    pydat4 = Pydat4();
    dt_chasta_reset();
    // Entries 1 and 2: a projectile and a target nucleon.
    put(11, 2212, 0, 0, 0, 0, 1, 1);
    put(12, 2112, 0, 0, 0, 0, -1, 1);
    dtevt2.npoint(3) = 3;
  }
  static void put(int ist, int id, int m1, int m2, double px, double py, double pz, double e,
                  int idr = 0) {
    dt_evtput(ist, id, m1, m2, px, py, pz, e, idr, 0, 0);
  }
  // A chain of partons (status, identity, mother) with the chain entry after them; returns the
  // chain's entry.
  static int chain(const std::vector<std::array<int, 3>>& partons, int idr = 0) {
    const int first = dtevt1.nhkk + 1;
    double e = 1.0;
    for (const auto& p : partons) {
      put(p[0], p[1], p[2], 0, 0.1 * e, 0, e, 2 * e);
      e += 1.0;
    }
    put(100, 88888, first, dtevt1.nhkk, 0, 0, 0, 0, idr);
    return dtevt1.nhkk;
  }
};

// A target-first chain is reversed in place: partons, kinematics and the daughter links of the
// nucleons they come from; it is then counted as (21, 22) and indexed as antiquark-quark.
TEST_F(DpmChainIndex, TargetFirstChainIsTurnedAndIndexed) {
  const int c = chain({{-22, 1, 2}, {-22, 21, 1}, {-21, -2, 1}});
  const Dtevt1& r = dtevt1;
  const double pz3 = r.phkk(3, 3), pz5 = r.phkk(3, 5);
  dt_chasta(0);
  EXPECT_EQ(r.idhkk(3), -2);
  EXPECT_EQ(r.isthkk(3), -21);
  EXPECT_EQ(r.jmohkk(1, 3), 1);
  EXPECT_EQ(r.idhkk(5), 1);
  EXPECT_EQ(r.isthkk(5), -22);
  EXPECT_EQ(r.jmohkk(1, 5), 2);
  EXPECT_EQ(r.phkk(3, 3), pz5);
  EXPECT_EQ(r.phkk(3, 5), pz3);
  EXPECT_EQ(r.idhkk(4), 21); // the middle parton stays
  EXPECT_EQ(r.jmohkk(1, c), 3);
  EXPECT_EQ(r.jmohkk(2, c), 5);
  // The target nucleon's daughter links followed its parton from entry 3 to 5, and the
  // projectile nucleon's from 5 to 3.
  EXPECT_EQ(r.jdahkk(1, 2), 5);
  EXPECT_EQ(r.jdahkk(1, 1), 4);
  EXPECT_EQ(r.jdahkk(2, 1), 3);
  ASSERT_EQ(dtixch.nchain, 1);
  EXPECT_EQ(dtixch.idxchn(1, 1), c);
  EXPECT_EQ(dtixch.idxchn(2, 1), 2);
  const auto lines = test::dpm_printed([] { dt_chasta(1); });
  // Class 21 row: one chain whose last parton is of class 22, of type "aq q ".
  bool total = false, typed = false;
  for (const std::string& l : lines) {
    if (l == " 21           0      1      0      0      0      0      0      0      0      0")
      total = true;
    if (l == " aq q         0      1      0      0      0      0      0      0      0      0")
      typed = true;
  }
  EXPECT_TRUE(total);
  EXPECT_TRUE(typed);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], " CHASTA: generated chain configurations");
  EXPECT_EQ(lines[4],
            " p\\t         21     22     31     32     41     42     51     52     61     62");
  EXPECT_EQ(lines[3], " " + std::string(77, '-'));
}

TEST_F(DpmChainIndex, TwoPartonChainIsReversedByOneExchange) {
  chain({{-32, 2101, 2}, {-31, 2, 1}});
  dt_chasta(0);
  EXPECT_EQ(dtevt1.idhkk(3), 2);
  EXPECT_EQ(dtevt1.idhkk(4), 2101);
  ASSERT_EQ(dtixch.nchain, 1);
  EXPECT_EQ(dtixch.idxchn(2, 1), 3); // quark - diquark
}

// Kinds of the end partons give the nine chain types; every other pair is inconsistent.
TEST_F(DpmChainIndex, ChainTypesFollowTheEndKinds) {
  struct Case {
    int id1, id2, type;
  };
  const Case cases[] = {{1, -2, 1},     {-1, 2, 2},     {2, 2101, 3},     {2203, 1, 4},
                        {-3, -2101, 5}, {-1103, -1, 6}, {2101, -2203, 7}, {-2101, 3101, 8},
                        {21, 21, 9},    {1, 2, 0},      {2101, 2101, 0},  {21, 1, 0}};
  for (const Case& k : cases) {
    test::reset_partons();
    put(11, 2212, 0, 0, 0, 0, 1, 1);
    put(12, 2112, 0, 0, 0, 0, -1, 1);
    dtevt2.npoint(3) = 3;
    chain({{-21, k.id1, 1}, {-22, k.id2, 2}});
    const auto lines = test::dpm_printed([] { dt_chasta(0); });
    if (k.type == 0) {
      EXPECT_EQ(dtixch.nchain, 0) << k.id1 << " " << k.id2;
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(" CHASTA: inconsistent chain at entry "), std::string::npos);
    } else {
      ASSERT_EQ(dtixch.nchain, 1) << k.id1 << " " << k.id2;
      EXPECT_EQ(dtixch.idxchn(2, 1), k.type) << k.id1 << " " << k.id2;
      EXPECT_TRUE(lines.empty());
    }
  }
}

// Resonance chains, replaced chains, nuclei and ends outside the ten status classes are left
// alone; a parton of no known kind is reported.
TEST_F(DpmChainIndex, EntriesThatAreNotIndexed) {
  const int c1 = chain({{-22, 1, 2}, {-21, -1, 1}}, 1); // a chain turned into a resonance
  const int c2 = chain({{-22, 1, 2}, {-21, -1, 1}});
  dtevt1.isthkk(c2) = 2; // replaced by a later entry
  const int c3 = chain({{-22, 1, 2}, {-21, -1, 1}});
  dtevt1.idhkk(c3) = 80000;                           // a nucleus
  chain({{-71, 1, 1}, {-22, -1, 2}});                 // first end of no status class
  const int c5 = chain({{-21, 22, 1}, {-22, -1, 2}}); // a photon as chain end
  const auto lines = test::dpm_printed([] { dt_chasta(0); });
  EXPECT_EQ(dtixch.nchain, 0);
  // The first three kept their target-first order.
  for (int c : {c1, c2, c3}) EXPECT_EQ(dtevt1.idhkk(dtevt1.jmohkk(1, c)), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" CHASTA: inconsistent parton identity ("), std::string::npos);
  EXPECT_NE(lines[0].find(std::to_string(c5)), std::string::npos);
}

TEST_F(DpmChainIndex, ModeZeroAppendsAndModeMinusOneClears) {
  chain({{-21, 1, 1}, {-22, -1, 2}});
  dt_chasta(0);
  dt_chasta(0);
  EXPECT_EQ(dtixch.nchain, 2);
  dt_chasta(-1);
  EXPECT_EQ(dtixch.nchain, 0);
}

TEST_F(DpmChainIndex, QuietBelowPrintLevelFiveAndStopsOnUnknownMode) {
  chain({{-21, 1, 1}, {-22, -1, 2}});
  dt_chasta(0);
  dtqvza.lpri = 4;
  const int unit = test::kDpmScratchUnit;
  dtqvza.lout = unit;
  EXPECT_NO_THROW(dt_chasta(1)); // nothing written: the unit was never opened
  EXPECT_FALSE(rt::unit_opened(unit));
  bool stopped = false;
  const auto lines = test::dpm_printed([] { dt_chasta(2); }, &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" CHASTA: MODE "), std::string::npos);
  EXPECT_NE(lines[0].find(" not supported !"), std::string::npos);
}

// ---- Event listing ----------------------------------------------------------------------------

TEST_F(DpmChainIndex, ListingOfAnEmptyRecordHasBothHeadings) {
  dt_evtini();
  const auto lines = test::dpm_printed([] { dt_evtout(4); });
  const std::vector<std::string> want = {
      "",
      " EVTPLO:                  content of COMMON /DTEVT1/",
      "                          --------------------------",
      "",
      "       ST    ID  M1   M2   D1   D2     PX     PY     PZ      E       M",
      "",
      "",
      "",
      " EVTPLO:               content of COMMON /DTEVT1/,/DTEVT2/",
      "                       -----------------------------------",
      "",
      "       ST    ID   M1   M2   D1   D2  IDR  IDXR NOBAM IDCH    M",
      ""};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(test::dpm_printed([] { dt_evtout(2); }).empty());
}

TEST_F(DpmChainIndex, ListingRowsNameChainsAndLeaveNucleiBlank) {
  const int c = chain({{-21, 1, 1}, {-22, -1, 2}});
  put(1000, 80000, 0, 0, 0, 0, 0, 11.2, 12);
  dtevt1.idhkk(c - 1) = 99999;
  dtqvza.lpri = 5;
  const auto mom = test::dpm_printed([] { dt_evtout(1); });
  ASSERT_EQ(mom.size(), 6u + 6u + 1u);
  EXPECT_EQ(mom[6], "    1   11  2212    0    0    3    0  0.000  0.000  1.000   1.000  0.0000");
  const auto ids = test::dpm_printed([] { dt_evtout(3); });
  ASSERT_EQ(ids.size(), 6u + 6u);
  EXPECT_EQ(rstrip(ids[6]), "    1   11  2212    0    0    3    0   0   0   0   0  0.0000  p+");
  EXPECT_EQ(rstrip(ids[6 + c - 1]).substr(rstrip(ids[6 + c - 1]).size() - 8), "  string");
  EXPECT_EQ(rstrip(ids[6 + c - 2]).substr(rstrip(ids[6 + c - 2]).size() - 8), "  string");
  // The nucleus: mass number in IDR, no name.
  EXPECT_EQ(rstrip(ids.back()), "    6 1000 80000    0    0    0    0  12   0   0   0 11.2000");
}

TEST_F(DpmChainIndex, EntryNumbersBeyondFiveDigitsPrintAsAsterisks) {
  dt_evtini();
  dtevt1.nhkk = 100000;
  const auto lines = test::dpm_printed([] { dt_evtout(1); });
  ASSERT_EQ(lines.size(), 6u + 100000u + 1u);
  EXPECT_EQ(lines[6 + 99998].substr(0, 5), "99999");
  EXPECT_EQ(lines[6 + 99999].substr(0, 5), "*****");
}

} // namespace
} // namespace voran
