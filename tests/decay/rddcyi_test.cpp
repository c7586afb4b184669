#include "decay/rddcyi.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/cncprs.hpp"
#include "input/decay_cards.hpp"
#include "input/preprocessor.hpp"
#include "records/blnkcm.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/prvsdc.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "runtime/io.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class Rddcyi : public test::TempDirTest {
protected:
  // Runs the set-up and returns the listing it wrote.
  std::string run() {
    rddcyi();
    rt::close_all_units();
    return slurp("fort.11");
  }
  // Intervals of (length s, intensity p/s).
  static void profile(std::initializer_list<std::pair<double, double>> iv) {
    Rdcycm& c = rdcycm;
    c.nirrdt = 0;
    for (auto [len, b] : iv) {
      ++c.nirrdt;
      c.tirrdt(c.nirrdt) = c.tirrdt(c.nirrdt - 1) + len;
      c.birrdt(c.nirrdt) = b;
      c.cirrdt(c.nirrdt) = c.cirrdt(c.nirrdt - 1) + len * b;
    }
  }
  test::Saved<Rdcycm> rc_{rdcycm};
  test::Saved<Rddgtr> rd_{rddgtr};
  test::Saved<Rddgxb> rx_{rddgxb};
  test::Saved<Addrcm> ad_{addrcm};
  test::Saved<Parevt> pe_{parevt};
};

TEST_F(Rddcyi, WithoutDecaysListsTheFlagsOnly) {
  rdcycm.ldordc = false;
  const std::string out = run();
  EXPECT_NE(out.find("\n\n No radioactive products/decays requested \n\n\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  Inter./decay length:    T    F        T    F        T    F\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("                                           1.00E+00    1.00E+00\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(rdcycm.werdcy(1), -1e30);
}

TEST_F(Rddcyi, SemiAnalogueNormalisesTheProfileAndDropsCoolingTimes) {
  rdcycm.ldordc = rdcycm.lardcy = true;
  profile({{10, 1e10}, {10, 3e10}});
  rdcycm.ntrdcy = 3;
  const std::string out = run();
  EXPECT_DOUBLE_EQ(rdcycm.birrdt(1), 0.025);
  EXPECT_DOUBLE_EQ(rdcycm.birrdt(2), 0.075);
  EXPECT_DOUBLE_EQ(rdcycm.cirrdt(1), 0.25);
  EXPECT_DOUBLE_EQ(rdcycm.cirrdt(2), 1.0);
  EXPECT_DOUBLE_EQ(rdcycm.tirrdt(2), 20.0);
  EXPECT_EQ(rdcycm.ntrdcy, 0);
  EXPECT_EQ(rdcycm.nxidau, 110);
  EXPECT_EQ(rddgtr.iacact, -1);
  EXPECT_EQ(rddgxb.mactxb, 0);
  for (const char* line :
       {"1\n\n ========= Radioactive products and decays =========\n",
        " Semi-analogue decays requested and implemented\n",
        " !!!     2 irradiation  interval defined but analogue decays requested. Intensity "
        "ignored and !!!\n",
        "         2    2.00000E+01     7.50000E-02\n",
        " !!!     3 decay (cooling) times defined but analogue decays requested. Ignored !!!\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_EQ(out.find("decay (cooling) times defined\n"), std::string::npos) << out;
}

TEST_F(Rddcyi, EvolutionSizesTheActivityTableAndTheCache) {
  struct Case {
    int nirr, ntr, nxidau, slots;
  } cases[] = {{3, 4, 110, 50}, {100, 200, 55, 7}, {0, 0, 110, 50}, {2000, 1000, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nirr);
    rdcycm = Rdcycm{};
    rdcycm.ldordc = true;
    rdcycm.nirrdt = c.nirr;
    rdcycm.ntrdcy = c.ntr;
    addrcm.kblnkl = 1001;
    rddcyi();
    EXPECT_EQ(rdcycm.nxidau, c.nxidau);
    const long kmem = 220L * c.ntr + 330;
    EXPECT_EQ(rddgxb.mactxb, c.slots);
    if (c.slots > 0) {
      EXPECT_EQ(rddgxb.kactxb(1), 1002);
      if (c.slots > 1) { EXPECT_EQ(rddgxb.kactxb(2), 1002 + kmem); }
      EXPECT_EQ(addrcm.kblnkl, 1002 + c.slots * kmem);
      EXPECT_EQ(addrcm.kdmbgn, 1002);
    }
  }
}

// Standard output names the cooling times of the run, in the order the estimators refer to
// them, as the DCYTIMES cards give them: a blank field adds the time 0 (once), a time already
// given is not added again, the cards' times follow one another; semi-analogue decays say they
// use none.  The cards go through the card splitter and the DCYTIMES reader.
TEST_F(Rddcyi, CoolingTimesOnStandardOutput) {
  struct Case {
    bool semi;
    std::vector<std::string> cards; // fields of WHAT(1..6), ten columns each
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {false,
       {"        1.     3600.    86400."},
       {" *** Radioactive decay at definite times:    4 cooling time(s), s, after the end of "
        "the irradiation (DCYTIMES, in order): ***\n",
        " ***     1: 1.00000E+00     2: 3.60000E+03     3: 8.64000E+04     4: 0.00000E+00\n"}},
      {false,
       {"       10.       20.       30.       40.       50.      -60."},
       {"    6 cooling time(s)", "     5: 5.00000E+01\n ***     6:-6.00000E+01\n"}},
      {false,
       {"     3600.    86400.     3600.    86400.     3600.    86400.",
        "    86400.     7200.     3600.     7200.    86400.     3600."},
       {"    3 cooling time(s)", "     1: 3.60000E+03     2: 8.64000E+04     3: 7.20000E+03\n"}},
      {false, {}, {"    0 cooling time(s)"}},
      {true,
       {"     3600."},
       {" *** Semi-analogue radioactive decays:    2 cooling time(s) of DCYTIMES "
        "not used ***\n"}},
  };
  const Global saved = global;
  global.lnminp = false;
  global.lfrfmt = false;
  global.kflgeo = 0;
  lflpst = Lflpst{};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lines[0]);
    rdcycm = Rdcycm{};
    for (const std::string& fields : k.cards) {
      std::string line = "DCYTIMES  " + fields;
      line.resize(132, ' ');
      rt::FixedString<8> cntcrd;
      rt::FixedString<10> sdum10;
      double what[6] = {-9, -9, -9, -9, -9, -9};
      int isw = 0, ncskip = 0, ncread = 0, luinpt = 5;
      bool lskip = false, lokinp = true;
      cncprs(line, 0, cntcrd, what, sdum10, isw, lskip, ncskip, ncread, luinpt, lokinp);
      ASSERT_EQ(cntcrd, "DCYTIMES");
      ASSERT_FALSE(lskip);
      dctcrd(what, sdum10.view().substr(0, 8));
    }
    rdcycm.ldordc = true;
    rdcycm.lardcy = k.semi;
    testing::internal::CaptureStdout();
    rddcyi();
    rt::flush_unit(iounit::lunstd);
    const std::string out = testing::internal::GetCapturedStdout();
    for (const std::string& line : k.lines) EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find("cooling time(s), s,") != std::string::npos, !k.semi) << out;
  }
  global = saved;
  lflpst = Lflpst{};
}

} // namespace
} // namespace voran
