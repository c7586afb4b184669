// Choice and start-up of the nucleus-nucleus generators at START: their default thresholds,
// the settings taken from the KANLIX and DEVO cards, the listings, and the end-of-run output.
#include <gtest/gtest.h>

#include <string>

#include "../dpm/dpm_cards.hpp"
#include "dpm/dpm_init.hpp"
#include "dpm/glauber.hpp"
#include "ions/eveout.hpp"
#include "ions/evxini.hpp"
#include "ions/ion_generators.hpp"
#include "photohadron/photohadron_support.hpp"
#include "records/beamcm.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtqvza.hpp"
#include "records/genflg.hpp"
#include "records/genset.hpp"
#include "records/genthr.hpp"
#include "records/pydat1.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class GeneratorStart : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_wktini_reset();
    genthr = Genthr{};
    genset = Genset{};
  }
  void TearDown() override {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_wktini_reset();
    test::TempDirTest::TearDown();
  }
  test::Saved<Genthr> gt_{genthr};
  test::Saved<Genset> gs_{genset};
  test::Saved<Genflg> gf_{genflg};
  const double none_[6] = {0, 0, 0, 0, 0, 0};
  static bool has(const std::string& text, const std::string& line) {
    return text.find(line) != std::string::npos;
  }
};

TEST_F(GeneratorStart, WithoutCardsBothGeneratorsTakeTheirDefaults) {
  test::Saved<Beamcm> bm{beamcm};
  beamcm.pbmmax = 0;
  dtevt1.isthkk(249999) = 7;
  evqmdi(none_, "        ");
  const long long n0 = test::host_draws();
  evdini(none_, "        ");
  // Inside the transport the start-up leaves the host's random sequence alone.
  EXPECT_EQ(test::host_draws() - n0, 0);
  const Genthr& t = genthr;
  EXPECT_EQ(t.knxhdt, 20000.0);
  EXPECT_EQ(t.knxiot, 5.0);
  // Just below the master equation's upper limit, less its smearing.
  EXPECT_EQ(t.qmdiot, 0.12499999);
  EXPECT_EQ(t.dpqmsm, 0.5);
  EXPECT_EQ(t.fldpsm, 10000.0);
  const Genset& s = genset;
  EXPECT_EQ(s.loudpm, 19);
  EXPECT_EQ(s.ifdpm, 0);
  EXPECT_EQ(s.lesdpm, 0);
  EXPECT_EQ(s.idpmfs, 1);
  EXPECT_EQ(s.iorqun, -1);
  EXPECT_FALSE(s.lrqflg);
  EXPECT_EQ(s.pinp, 30.0); // no beam momentum above 30 GeV/c
  // The generator got its unit, verbosity and fusion switch, and runs inside the transport.
  EXPECT_EQ(dtqvza.lout, 19);
  EXPECT_EQ(dtqvza.lpri, 0);
  EXPECT_EQ(pydat1.mstu(11), 19);
  EXPECT_EQ(dtflg1.itrspt, 1);
  EXPECT_EQ(dtflg1.ifusion, 1);
  EXPECT_EQ(dtevno.nevent, 0);
  EXPECT_EQ(dpmver.idpmvr, 3);
  // The whole event record was cleared.
  EXPECT_EQ(dtevt1.nhkk, 0);
  EXPECT_EQ(dtevt1.isthkk(249999), 0);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_TRUE(has(out, "       LOU,IOU,IOE,LIN F -1 -1 F\n")) << out;
  EXPECT_TRUE(has(out, "      DEVO init successfully finished\n"));
  EXPECT_TRUE(has(out, "       (evdini)  20000.0 5.0\n")) << out;
  EXPECT_TRUE(has(out, " ---> KANLIX event generator version:  3.0    \n")) << out;
  EXPECT_LT(out.find("DEVO init"), out.find("(evdini)"));
  const std::string unit19 = slurp("fort.19");
  EXPECT_TRUE(has(unit19, " ---> initializing KANLIX from VORAN\n")) << unit19;
}

TEST_F(GeneratorStart, CardValuesOutsideTheirRangesTakeTheDefaults) {
  struct Case {
    double w[6];
    int loudpm, ifdpm, lesdpm, idpmfs;
  };
  const Case cases[] = {
      {{1, 120, 9, 0, -1, 0}, 19, 0, 0, 0},
      {{0, 33, 2, 1, 0, 0}, 33, 2, 1, 1},
      {{0, 0, -1, 0.4, 0.4, 0}, 19, 0, 0, 1},
  };
  for (const Case& c : cases) {
    test::reset_dpm_cards();
    genthr = Genthr{};
    dt_wktini_reset();
    dtflg1.itrspt = 1;
    if (c.lesdpm == 1) {
      // Own cards: a short deck on the generator's input unit.
      spit("own.inp", test::card("MODEL", {}, "DROMEL") + "\n" + test::card("ENERGY", {50}) + "\n" +
                          test::card("START") + "\n");
      rt::OpenSpec how;
      how.file = "own.inp";
      how.status = rt::Status::Old;
      ASSERT_EQ(rt::open_unit(test::kDpmCardUnit, how), 0);
      dtqvza.linp = test::kDpmCardUnit;
    }
    evdini(c.w, "WORD    ");
    EXPECT_EQ(genset.loudpm, c.loudpm) << c.w[1];
    EXPECT_EQ(genset.ifdpm, c.ifdpm) << c.w[2];
    EXPECT_EQ(genset.lesdpm, c.lesdpm) << c.w[3];
    EXPECT_EQ(genset.idpmfs, c.idpmfs) << c.w[4];
    EXPECT_EQ(genset.mglaub, 0); // version 3 has only the new Glauber mode
    EXPECT_EQ(dtflg1.ifusion, c.idpmfs);
    dtqvza.linp = 5;
  }
  // No histograms at a verbosity of 2 or less.
  EXPECT_EQ(dtflhx.ihmapr, 0);
}

TEST_F(GeneratorStart, QmdThresholdGivenByTheUserOrBelowAUserModel) {
  genthr.qmdiot = 0.03;
  evqmdi(none_, "        ");
  EXPECT_EQ(genthr.qmdiot, 0.0501);
  EXPECT_EQ(genthr.rqmbme, 0.0); // no master equation: no boundary to smear
  genthr = Genthr{};
  genthr.qmdiot = 0.2;
  genthr.bmeiot = 0.001;
  evqmdi(none_, "        ");
  EXPECT_EQ(genthr.qmdiot, 0.2);
  EXPECT_EQ(genthr.rqmbme, 0.025);
  // A threshold near the generator's lowest energy (0.05 GeV/n) keeps its smeared boundaries
  // with the master equation and with a user model above that energy.
  for (const double given : {0.05, 0.06}) {
    genthr = Genthr{};
    genthr.qmdiot = given;
    genthr.bmeiot = 0.001;
    genthr.qmmiot = 0.001;
    genthr.rqmdmy = 0.2;
    evqmdi(none_, "        ");
    EXPECT_DOUBLE_EQ(genthr.qmdiot - genthr.rqmbme, 0.0501) << given;
    EXPECT_DOUBLE_EQ(genthr.qmdiot - genthr.rqmdmy, 0.0501) << given;
  }
  genthr = Genthr{};
  genthr.qmmiot = 0.2;
  genthr.rqmdmy = 0.05;
  evqmdi(none_, "        ");
  EXPECT_DOUBLE_EQ(genthr.qmdiot, 0.65);
  genthr = Genthr{};
  // Units in 1..99 are taken, others mean none; input of its own only when WHAT(4) asks.
  const double w[6] = {0, 0, 0, 0.4, 7, 120};
  evqmdi(w, "        ");
  EXPECT_FALSE(genset.lrqred);
  EXPECT_EQ(genset.iorqun, 7);
  EXPECT_EQ(genset.iorqex, -1);
  EXPECT_TRUE(genset.lrqflg);
}

TEST_F(GeneratorStart, WithoutAnyGeneratorTheRunStops) {
  genflg.laltgn = genflg.levpgn = false;
  int status = 0;
  testing::internal::CaptureStdout();
  try {
    evxini(none_, "        ");
  } catch (const rt::Stop& s) { status = s.status; }
  const std::string so = testing::internal::GetCapturedStdout();
  EXPECT_NE(status, 0);
  rt::close_all_units();
  EXPECT_TRUE(
      has(slurp("fort.11"), " Abort called from EVXINI reason UNKNOWN GENERATOR Run stopped!"))
      << slurp("fort.11");
}

TEST_F(GeneratorStart, TheHostGlauberTablesAreNeededOnlyWhenTheGeneratorCanBeReached) {
  // Thresholds given: without the host's parameter file the run cannot go on.
  genthr.knxiot = 3.0;
  const bool file = initgl() == 1;
  int status = 0;
  testing::internal::CaptureStdout();
  try {
    evdini(none_, "        ");
  } catch (const rt::Stop& s) { status = s.status; }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(status != 0, !file);
  EXPECT_EQ(genthr.knxiot, 3.0);
}

TEST_F(GeneratorStart, EndOfRunOutputOnlyAfterEventsAtVerbosityThreeOrMore) {
  test::Saved<Dtsta1> st{dtsta1};
  test::Saved<Dtqvza> q{dtqvza};
  struct Case {
    int lpri, icrequ;
    bool writes;
  };
  for (const Case c : {Case{0, 5, false}, Case{2, 5, false}, Case{3, 0, false}, Case{3, 5, true}}) {
    dtqvza.lpri = c.lpri;
    dtqvza.lout = 31;
    dtsta1.icrequ = c.icrequ;
    dtflhx.idpmev = 4;
    eveout();
    rt::close_all_units();
    const std::string out = slurp("fort.31");
    EXPECT_EQ(has(out, " DPMOUT: Normalization factor =  4\n"), c.writes)
        << c.lpri << " " << c.icrequ << ": " << out;
    std::filesystem::remove("fort.31");
  }
}

} // namespace
} // namespace voran
