// One-time initialisation of the QMD generator: its switches and the parameter file, the
// collision-search cut-offs, the failure exit and the equation of state.
#include <cmath>

#include "ions/eveout.hpp"
#include "qmd_support.hpp"

namespace voran::test {
namespace {

using QmdSetupTest = QmdTest;

std::vector<int> true_switches() {
  std::vector<int> on;
  for (int i = 1; i <= 24; ++i)
    if (nlist2.switch_(i)) on.push_back(i);
  return on;
}

TEST_F(QmdSetupTest, DefaultsGiveTheSevenSwitchesAndTheReportOnce) {
  qmdkeep.ttvers = true;
  init(true);
  init(true);
  EXPECT_EQ(true_switches(), (std::vector<int>{6, 8, 10, 11, 13, 17, 23}));
  EXPECT_EQ(nlist2.idtcl, -1);
  EXPECT_EQ(nlist2.ndt, 500);
  EXPECT_EQ(nlist2.nruns, 9999999);
  EXPECT_EQ(nlist1.ref.view(), " nn");
  EXPECT_EQ(count_with(out(), "version number report"), 1);
  EXPECT_EQ(count_with(out(), "version devo 2.4  -- 30-jan-98"), 1);
  // The saved copies are what every event start restores.
  for (int i = 1; i <= 24; ++i) EXPECT_EQ(qmdkeep.switsv(i), nlist2.switch_(i)) << i;
  EXPECT_EQ(qmdkeep.idasv(43), 1);
}

TEST_F(QmdSetupTest, HostCascadeFlagWinsOverTheFile) {
  spit("devo.file", " &input switch(6)=F, switch(23)=F, ndt=40 /\n");
  init(false, 1, true);
  EXPECT_TRUE(nlist2.switch_(6));
  EXPECT_TRUE(nlist2.switch_(23));
  EXPECT_EQ(nlist2.ndt, 40);
  spit("devo.file", " &input switch = 5*F, T /\n");
  init(false, -1, true);
  EXPECT_FALSE(nlist2.switch_(6));
  EXPECT_FALSE(nlist2.switch_(23));
  EXPECT_FALSE(nlist2.switch_(1));
  // An empty group leaves the defaults.
  spit("devo.file", "&input\n/\n");
  init(false, 0, true);
  EXPECT_EQ(true_switches(), (std::vector<int>{6, 8, 10, 11, 13, 17, 23}));
}

TEST_F(QmdSetupTest, FileFaultsStopTheRun) {
  spit("devo.file", " &input ndt=40,\n  nosuch=1 /\n");
  rt::Stop s = stopped([&] { init(false, 0, true); });
  EXPECT_EQ(s.status, rt::kExitError);
  EXPECT_EQ(s.message,
            " ---> error reading devo.file, item nosuch, line 2: not an item of the group");
  std::filesystem::remove("devo.file");
  s = stopped([&] { init(false, 0, true); });
  EXPECT_EQ(s.status, rt::kExitError);
  EXPECT_EQ(s.message, " ---> aerger reading  devo.file  <--- ");
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" ---> earger"), std::string::npos);
}

TEST_F(QmdSetupTest, CollisionSearchCutoffsByPairClass) {
  init(false);
  const float pi = prtpar.pi;
  auto cut = [pi](float s) { return std::sqrt(s / pi); };
  struct Case {
    int t1, t2;
    float value;
  };
  const Case cases[] = {
      {1, 1, 1.2f * cut(4.2f)},  {2, 1, 1.2f * cut(4.2f)}, {4, 3, cut(25.0f)},
      {1, 5, cut(40.0f)},        {7, 1, 2 * cut(21.0f)},   {7, 2, 2 * cut(7.0f)},
      {8, 2, 2 * cut(16.3333f)}, {9, 4, cut(21.0f)},       {7, 9, cut(15.0f)},
      {8, 8, cut(3.6f)},         {12, 11, cut(41.0f)},     {12, 13, cut(10.0f)},
      {2, 15, cut(5.0f)},        {1, 14, cut(41.0f)},      {8, 14, cut(13.0f)},
      {13, 14, cut(10.0f)},      {14, 14, cut(41.0f)},     {15, 15, cut(4.2f)},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(cbk.seacut(ictype(c.t1, c.t2)), c.value) << c.t1 << " " << c.t2;
  EXPECT_FLOAT_EQ(cbk.seacut(121), cut(41.0f));
  // Without the in-medium nucleon-Delta treatment the pion-nucleon cut-offs are not doubled.
  reset_qmd_records();
  parmbl.ida(4) = 0;
  init(false);
  EXPECT_FLOAT_EQ(cbk.seacut(ictype(7, 1)), cut(21.0f));
  // The Delta threshold constants.
  const Prtpar& p = prtpar;
  EXPECT_FLOAT_EQ(p.const_, 2 * (0.938f + 0.138f + 0.0035f - 1.232f) / 0.12f);
  EXPECT_FLOAT_EQ(p.const2, p.pi / 2 - std::atan(p.const_));
}

TEST_F(QmdSetupTest, RecoverableFailureMarksTheAttemptAndLogsTwoLines) {
  init(false);
  parmbl.ida(43) = 0;
  errex("something failed");
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_EQ(bl1.ierror, 1);
  rt::close_unit(lunqer);
  EXPECT_EQ(read_lines("fort.77"),
            (std::vector<std::string>{" errex is called with error message", " something failed"}));
}

TEST_F(QmdSetupTest, FatalFailureWritesItsReportAndTheHistoryAbortRecord) {
  init(true);
  parmbl.ida(42) = 1;
  bl1.kclst = 0; // before the first cluster
  const rt::Stop s = stopped([] { errex("fatal failure"); });
  EXPECT_EQ(s.status, rt::kExitError);
  EXPECT_FALSE(resampling.lresamp);
  const auto lines = out();
  EXPECT_EQ(count_with(lines, " -8- errex is called with error message"), 1);
  EXPECT_EQ(count_with(lines, " -14- event with random no. initialization:"), 1);
  EXPECT_EQ(count_with(lines, " -10-   -1"), 1); // ida(5) = 3
  EXPECT_EQ(count_with(lines, " -13-"), 0);      // ida(38) = 3
  rt::close_all_units();
  // -1, 0, 0, 0.0, 0, 0 between two 24-byte length markers.
  EXPECT_EQ(slurp("devo.history").size(), 32u);
  EXPECT_NE(slurp("fort.15").find("Abort called from errex reason fatal failure"),
            std::string::npos);
}

TEST_F(QmdSetupTest, EndOfRunReportPerEvent) {
  init(true);
  nlist2.nruns = 4;
  cputim.tmprop = 2.0f;
  countb.xblock = 6.0f;
  tprdbl.nfrmhd = 8;
  tprdbl.tfrmhd = 4.0f;
  orqmd();
  auto lines = out();
  EXPECT_EQ(count_with(lines, " hamilton - propag. =     0.500000"), 1);
  EXPECT_EQ(count_with(lines, " fermi blocks   =    1.5000"), 1);
  EXPECT_EQ(count_with(lines, "new hadrons with mean formation time 0.5 fm/c"), 1);
  // Without a count of events the shares are not formed, and the report still comes.
  nlist2.nruns = 0;
  parmbl.da(11) = -100.0f;
  nlist2.iz1 = -5;
  orqmd();
  lines = out();
  EXPECT_EQ(count_with(lines, "-8- final information:"), 2);
  EXPECT_EQ(count_with(lines, "percentage of events without particle production"), 0);
  EXPECT_EQ(count_with(lines, "percentage of nondiffractive events"), 0);
}

// The end of the run hands the QMD generator's final information on only when it prints and
// accepted events, per accepted event.
TEST_F(QmdSetupTest, EndOfRunOutputCallsTheReportPerAcceptedEvent) {
  init(true);
  cputim.tmprop = 2.0f;
  bl1.idifr = 0;
  eveout();
  EXPECT_EQ(count_with(out(), "-8- final information:"), 0);
  bl1.idifr = 4;
  eveout();
  EXPECT_EQ(nlist2.nruns, 4);
  EXPECT_EQ(count_with(out(), " hamilton - propag. =     0.500000"), 1);
  iounits.ioflag = false;
  eveout();
  EXPECT_EQ(count_with(out(), "-8- final information:"), 1);
}

TEST_F(QmdSetupTest, RandomNumbersAreTheRunsRoundedToSinglePrecision) {
  // The next number of the run's generator is planted: table entry less lagged entry less the
  // decremented correction.
  Rm64cm& g = rm64cm;
  auto plant = [&g](double v) {
    rm64::settle(g);
    g.u(g.irn64) = v;
    g.u(g.jrn64) = 0.0;
    g.c = rm64::cd;
  };
  plant(1.0 - std::ldexp(1.0, -27));
  EXPECT_EQ(ranf(), 1.0f);
  plant(1.0 - std::ldexp(1.0, -23));
  EXPECT_EQ(ranf(), 1.0f - std::ldexp(1.0f, -23));
  plant(0.1);
  EXPECT_EQ(ranf(), 0.1f);
}

TEST_F(QmdSetupTest, EquationOfStateFromTheInteractionTypeAndTheParameterSet) {
  init(false);
  seteos();
  EXPECT_EQ(parmbl.ida(12), 1);
  EXPECT_EQ(parmbl.ida(13), 3);
  EXPECT_EQ(parmbl.ida(35), 2);
  EXPECT_NEAR(potblk.glk, 0.019313f, 1e-6);
  EXPECT_NEAR(potblk.pr2max, 0.12663f, 1e-5);
  EXPECT_NEAR(potblk.salpot, 3.0889f, 1e-4);
  EXPECT_FLOAT_EQ(potblk.alpha, -0.4365f);
  nlist2.inttyp = 1122;
  seteos();
  EXPECT_EQ(parmbl.ida(35), 1);
  EXPECT_EQ(parmbl.ida(13), 2);
  EXPECT_EQ(parmbl.ida(12), 2);
  EXPECT_EQ(potblk.pr2max, 0.0f);
  EXPECT_EQ(potblk.eosc3, potblk.eosc1);
  EXPECT_EQ(potblk.coef3, potblk.coef1);
  parmbl = Parmbl();
  nlist2.inttyp = 1231;
  parmbl.ida(32) = 1;
  seteos();
  EXPECT_EQ(parmbl.ida(35), 2);
  EXPECT_EQ(parmbl.ida(13), 3);
  EXPECT_EQ(parmbl.ida(12), 1);
  EXPECT_FLOAT_EQ(potblk.alpot, 2.2f);
  EXPECT_NEAR(potblk.salpot, 2.7255f, 1e-4);
  EXPECT_FLOAT_EQ(potblk.alpha, -0.356f);
  // The potential's coefficients follow from the Skyrme parameters and the kernel.
  const Potblk& p = potblk;
  EXPECT_FLOAT_EQ(p.coef1, p.alpha * 0.938f / p.salpot);
  EXPECT_FLOAT_EQ(p.coef2, 2 / (1 + p.gamma) * p.beta * 0.938f);
  EXPECT_FLOAT_EQ(p.eosc3, 2 * (0.08f + p.alpha) / (p.alpot * p.salpot));
  nlist2.inttyp = 40;
  rt::Stop s = stopped([] { seteos(); });
  EXPECT_EQ(s.status, rt::kExitError);
  EXPECT_NE(slurp("fort.15").find("reason wrong interaction type as input"), std::string::npos);
  nlist2.inttyp = 0;
  nlist2.ieos = 3;
  s = stopped([] { seteos(); });
  EXPECT_NE(slurp("fort.15").find("Abort called from seteos reason  error in seteos"),
            std::string::npos);
  nlist2.ieos = 2;
  parmbl.ida(32) = 3;
  s = stopped([] { seteos(); });
  EXPECT_EQ(s.status, rt::kExitError);
}

} // namespace
} // namespace voran::test
