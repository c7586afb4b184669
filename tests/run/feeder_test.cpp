// The event loop: progress table, seeds, stop files, time budget, a source that runs dry and
// history counts beyond 999,999,999.  Every run uses a fake processor clock that advances by a
// fixed step at each reading, so that the times seen by the loop are known exactly.
#include "run/feeder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/tempdir.hpp"
#include "numerics/environment.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/caslim.hpp"
#include "records/chcmpt.hpp"
#include "records/cmrnsd.hpp"
#include "records/cmtime.hpp"
#include "records/global.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/qvzstk.hpp"
#include "records/rm64cm.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

// The fake processor clock: each reading advances it by `step` seconds.  When `stop_file` is
// set, that file is created as soon as the clock passes `stop_at` (a stop file appearing in the
// middle of a run).
struct FakeClock {
  double now = 0;
  double step = 0.001;
  std::string stop_file;
  double stop_at = 0;
};
FakeClock fake;

float fake_cpu() {
  fake.now += fake.step;
  if (!fake.stop_file.empty() && fake.now >= fake.stop_at) {
    std::ofstream(fake.stop_file) << "stop\n";
    fake.stop_file.clear();
  }
  return static_cast<float>(fake.now);
}

std::vector<std::string> read_lines(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool contains_line(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l == text) return true;
  return false;
}

class FeederTest : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_caslim_ = caslim;
    saved_beamcm_ = beamcm;
    saved_sourcm_ = sourcm;
    saved_cmrnsd_ = cmrnsd;
    saved_rm64cm_ = rm64cm;
    saved_inpfil_ = chcmpt.inpfil;
    saved_cpujob_ = comput.cpujob;
    saved_ntstar_ = sumcou.ntstar;
    saved_mtstar_ = sumcou.mtstar;
    saved_weipri_ = sumcou.weipri;
    saved_top_ = qvzstk.iloqvz(1);
    saved_tcutof_ = cmtime.tcutof;
    saved_tstart_ = cmtime.tstart;
    caslim = Caslim{};
    beamcm = Beamcm{};
    sourcm = Sourcm{};
    cmrnsd = Cmrnsd{};
    chcmpt.inpfil = "voran";
    sumcou.ntstar = 0;
    sumcou.mtstar = 0;
    qvzstk.npqvza = 0;
    // No geometry is read: the source's point location goes to the inert external hooks, which
    // leave the tracer's answer as these records hold it (region 0, not lost), whatever an
    // earlier test located.
    saved_parem_ = std::make_unique<Parem>(parem);
    saved_orgi_ = orgi;
    saved_lflgeo_ = global.lflgeo;
    parem = Parem{};
    orgi = Orgi{};
    global.lflgeo = false;
    fake = FakeClock{};
    fl64in(54321, 777, 0, 0);
  }
  void TearDown() override {
    set_cpu_clock(nullptr);
    caslim = saved_caslim_;
    beamcm = saved_beamcm_;
    sourcm = saved_sourcm_;
    cmrnsd = saved_cmrnsd_;
    rm64cm = saved_rm64cm_;
    chcmpt.inpfil = saved_inpfil_;
    comput.cpujob = saved_cpujob_;
    sumcou.ntstar = saved_ntstar_;
    sumcou.mtstar = saved_mtstar_;
    sumcou.weipri = saved_weipri_;
    qvzstk.npqvza = 0;
    qvzstk.iloqvz(1) = saved_top_;
    cmtime.tcutof = saved_tcutof_;
    cmtime.tstart = saved_tstart_;
    parem = *saved_parem_;
    orgi = saved_orgi_;
    global.lflgeo = saved_lflgeo_;
    TempDirTest::TearDown();
  }

  // Runs the event loop for `ncases` histories with a budget of `budget` processor seconds,
  // `step` seconds per clock reading and `trnlim` seconds reserved for the end of the run.
  int run(int ncases, double budget, double step, double trnlim = 1.0) {
    caslim.ncases = ncases;
    caslim.trnlim = trnlim;
    fake.step = step;
    comput.cpujob = 0;
    set_cpu_clock(fake_cpu);
    dtimst(budget);
    int kendcn = -1;
    feeder(kendcn);
    rt::flush_all_units();
    return kendcn;
  }

  // The progress lines of a listing: the lines right before each seed line, except the empty
  // one that closes the header.
  static std::vector<std::string> progress_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (lines[i].starts_with(" NEXT SEEDS:") && !lines[i - 1].empty())
        out.push_back(lines[i - 1]);
    return out;
  }
  // The history numbers of the progress lines in integer form.
  static std::vector<int> histories(const std::vector<std::string>& lines) {
    std::vector<int> out;
    for (const auto& l : progress_lines(lines)) out.push_back(std::stoi(l.substr(1, 10)));
    return out;
  }

  Caslim saved_caslim_;
  Beamcm saved_beamcm_;
  Sourcm saved_sourcm_;
  Cmrnsd saved_cmrnsd_;
  Rm64cm saved_rm64cm_;
  rt::FixedString<200> saved_inpfil_;
  double saved_cpujob_ = 0;
  std::int32_t saved_ntstar_ = 0, saved_mtstar_ = 0;
  double saved_weipri_ = 0;
  std::int32_t saved_top_ = 0;
  double saved_tcutof_ = 0, saved_tstart_ = 0;
  std::unique_ptr<Parem> saved_parem_;
  Orgi saved_orgi_;
  bool saved_lflgeo_ = false;
};

TEST_F(FeederTest, HeaderAndSeedLinesComeOutCharacterForCharacter) {
  std::vector<double> draws(300);
  flrnlp(draws.data(), 300); // 300 = 12C numbers drawn before the run
  cmrnsd.ksseed(3) = 0x12AB;
  cmrnsd.ksseed(4) = -2;
  ASSERT_EQ(run(1, 1e6, 0.001, 80.0), 1);

  const std::vector<std::string> expected = {
      std::string("1NUMBER OF BEAM       NUMBER OF BEAM        APPROXIMATE") +
          " NUMBER    AVERAGE TIME USED     TIME LEFT (RESERVED   NUMBER" + " OF STARS",
      std::string(" PARTICLES HANDLED    PARTICLES LEFT        OF BEAM ") +
          "PARTICLES     BY A BEAM PARTICLE    " + "    80.0" + " SECONDS      " + "CREATED",
      std::string(44, ' ') + "THAT CAN STILL BE" + std::string(27, ' ') + "FOR PRINTOUT)",
      std::string(44, ' ') + "HANDLED",
      "",
      // Numbers drawn (two words), the two saved normal values (zero, two words each), the
      // seeds 54321 and 777, and the two further seed words.
      " NEXT SEEDS:     12C       0       0       0       0       0    D431     309    12AB"
      "FFFFFFFE",
  };
  for (const char* file : {"fort.11", "fort.15"}) {
    SCOPED_TRACE(file);
    const auto lines = read_lines(file);
    std::size_t h = 0;
    while (h < lines.size() && !lines[h].starts_with("1NUMBER OF BEAM")) ++h;
    ASSERT_LE(h + expected.size(), lines.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[h + i], expected[i]) << i;
    // The one history is also the last: its line, then the seeds once more.
    const auto prog = progress_lines(lines);
    ASSERT_EQ(prog.size(), 1u);
    EXPECT_EQ(prog[0].substr(0, 11), "          1");
  }
  // The seed file holds the state at the end of the run: 300 numbers drawn before the first
  // history (hex 12C) and the one the beam momentum takes.
  const auto seeds = read_lines("fort.2");
  ASSERT_EQ(seeds.size(), 27u);
  EXPECT_EQ(seeds[0].substr(0, 8), "     12D");
}

// Which histories get a progress line.
struct ProgressCase {
  const char* name;
  int ncases;
  double budget; // processor seconds
  double step;   // seconds per clock reading (one reading per history)
  std::vector<int> (*expected)();
};

std::vector<int> every_hundred_of_5000() {
  // After the first history, every 100th, each of the last 50 and the final one.
  std::vector<int> v{1};
  for (int n = 100; n < 4950; n += 100) v.push_back(n);
  for (int n = 4950; n <= 5000; ++n) v.push_back(n);
  return v;
}
std::vector<int> with_time_driven_line() {
  // tdelta = 550 s / 110 = 5 s = 50 histories of 0.1 s: history 60 is the first round number
  // after 5 s since the line of history 1.
  std::vector<int> v{1, 60};
  for (int n = 100; n < 4950; n += 100) v.push_back(n);
  for (int n = 4950; n <= 5000; ++n) v.push_back(n);
  return v;
}
std::vector<int> every_200_of_12345() {
  // 12,345 / 50 = 246 rounded down to one significant digit: 200.
  std::vector<int> v{1};
  for (int n = 200; n < 12295; n += 200) v.push_back(n);
  for (int n = 12295; n <= 12345; ++n) v.push_back(n);
  return v;
}
std::vector<int> every_one_of_80() {
  std::vector<int> v;
  for (int n = 1; n <= 80; ++n) v.push_back(n);
  return v;
}

class FeederProgressTest : public FeederTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(FeederProgressTest, PrintsAtTheChosenHistories) {
  const ProgressCase& c = GetParam();
  EXPECT_EQ(run(c.ncases, c.budget, c.step), 1);
  EXPECT_EQ(caslim.ncase, c.ncases);
  EXPECT_EQ(caslim.mcase, 0);
  EXPECT_EQ(caslim.ncoinc, c.ncases);
  for (const char* file : {"fort.11", "fort.15"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(histories(read_lines(file)), c.expected());
  }
  EXPECT_EQ(read_lines("fort.2").size(), 27u);
  EXPECT_EQ(caslim.lpseed, c.ncases < 100);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FeederProgressTest,
    ::testing::Values(ProgressCase{"Histories5000", 5000, 1e6, 0.001, every_hundred_of_5000},
                      ProgressCase{"TimeDriven", 5000, 550, 0.1, with_time_driven_line},
                      ProgressCase{"Histories12345", 12345, 1e6, 0.0001, every_200_of_12345},
                      ProgressCase{"Histories80", 80, 1e6, 0.001, every_one_of_80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeederTest, ProgressLineFieldsFollowTheRun) {
  sumcou.ntstar = 42;
  ASSERT_EQ(run(5000, 1e6, 0.002), 1);
  const auto prog = progress_lines(read_lines("fort.11"));
  ASSERT_GT(prog.size(), 1u);
  const std::string& l = prog[1]; // history 100
  ASSERT_EQ(l.size(), 128u);
  EXPECT_EQ(std::stoi(l.substr(1, 10)), 100);
  EXPECT_EQ(std::stoi(l.substr(23, 10)), 4900); // histories left
  EXPECT_EQ(std::stoi(l.substr(45, 10)), 4900); // the time left allows many more
  // One clock reading per history: the time left comes from the reading that ends the
  // history's interval, so every history takes one step of the clock.
  EXPECT_NEAR(std::stod(l.substr(67, 14)), 0.002, 1e-8);
  EXPECT_NEAR(std::stod(l.substr(89, 14)), 1e6, 1.0);
  EXPECT_EQ(l.substr(111), "        42       ");
  EXPECT_NEAR(caslim.tpmean, 0.002, 1e-6);
  EXPECT_NEAR(caslim.tprmax, 0.002, 1e-5);
}

// A stop file present from the start ends the run at the first progress line.
struct StopCase {
  const char* name;
  const char* file;   // file created before the run
  const char* inpfil; // the run's name
  int ncases;
  bool stops;   // the file is a stop file for this run
  bool deleted; // the file is gone after the run
  int kendcn;
};

class FeederStopTest : public FeederTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(FeederStopTest, StopFileEndsTheRun) {
  const StopCase& c = GetParam();
  chcmpt.inpfil = c.inpfil;
  spit(c.file, "stop\n");
  EXPECT_EQ(run(c.ncases, 1e6, 0.001), c.kendcn);
  EXPECT_EQ(std::filesystem::exists(c.file), !c.deleted);
  const auto lines = read_lines("fort.11");
  EXPECT_EQ(contains_line(lines, " *** RUN TERMINATION FORCED FROM OUTSIDE ***"), c.stops);
  EXPECT_EQ(caslim.ncase, c.stops ? 1 : c.ncases);
  EXPECT_EQ(read_lines("fort.2").size(), 27u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FeederStopTest,
    ::testing::Values(StopCase{"OwnStopFile", "voran.stop", "voran", 5000, true, true, 2},
                      StopCase{"CommonStopFile", "rvoran.stop", "voran", 5000, true, false, 2},
                      StopCase{"RunNameCutAtBlank", "myrun.stop", "myrun deck", 5000, true, true,
                               2},
                      StopCase{"OnTheLastHistory", "voran.stop", "voran", 1, true, true, 1},
                      StopCase{"OtherRunsFile", "other.stop", "voran", 150, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeederTest, StopFileAppearingMidRunIsFoundAfter300Seconds) {
  // 20 s per reading and per history: the stop file appears at the end of history 2 and the
  // check after more than 300 s without a progress line comes at history 17.
  fake.stop_file = "voran.stop";
  fake.stop_at = 100;
  EXPECT_EQ(run(5000, 1e7, 20.0), 2);
  EXPECT_FALSE(std::filesystem::exists("voran.stop"));
  const auto lines = read_lines("fort.11");
  EXPECT_EQ(histories(lines), (std::vector<int>{1, 17}));
  EXPECT_TRUE(contains_line(lines, " *** RUN TERMINATION FORCED FROM OUTSIDE ***"));
  EXPECT_EQ(caslim.ncase, 17);
}

TEST_F(FeederTest, LongestHistoryNotFittingInTheTimeLeftEndsTheRun) {
  // 102 s budget, 2 s per history (one reading), 10 s reserved: three readings before the
  // first history, so after history h the time left is 102 - (2h + 6) s, and 2 + 10 exceeds
  // it first at h = 43.
  EXPECT_EQ(run(5000, 102, 2.0, 10.0), 2);
  EXPECT_EQ(caslim.ncase, 43);
  const auto lines = read_lines("fort.11");
  const auto h = histories(lines);
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.back(), 43);
  EXPECT_FALSE(contains_line(lines, " *** RUN TERMINATION FORCED FROM OUTSIDE ***"));
  EXPECT_GT(caslim.tprmax + caslim.trnlim, 102 - (2 * 43 + 6));
  EXPECT_LE(caslim.tprmax + caslim.trnlim, 102 - (2 * 42 + 6));
}

TEST_F(FeederTest, UnknownSourceOptionAborts) {
  beamcm.lsourc = true;
  beamcm.isourc = 7;
  try {
    run(10, 1e6, 0.001);
    FAIL() << "no stop";
  } catch (const rt::Stop& s) { EXPECT_NE(s.status, 0); }
  rt::flush_all_units();
  EXPECT_TRUE(contains_line(read_lines("fort.11"),
                            " Abort called from FEEDER reason UNKNOWN ISOURC OPTION Run stopped!"));
}

TEST_F(FeederTest, DefaultBeamPutsOneWeightedPrimaryPerHistory) {
  beamcm.beawei = 2.5;
  sumcou.weipri = 0;
  ASSERT_EQ(run(30, 1e6, 0.001), 1);
  EXPECT_DOUBLE_EQ(sumcou.weipri, 75.0);
  EXPECT_EQ(qvzstk.npqvza, 0); // everything was taken off the stack
  EXPECT_EQ(qvzstk.nstmax, 1);
}

TEST_F(FeederTest, CountsCarryPastOneThousandMillion) {
  // 1,000,000,003 histories requested, 999,999,998 already counted: five histories run, the
  // count crosses 1e9 after the first, and from there on the lines use the text form.
  caslim.mcases = 1;
  caslim.ncase = 999999998;
  EXPECT_EQ(run(3, 1e6, 0.001), 1);
  EXPECT_EQ(caslim.ncase, 3);
  EXPECT_EQ(caslim.mcase, 1);
  EXPECT_EQ(caslim.ncoinc, 3);
  EXPECT_EQ(caslim.mcoinc, 1);

  const auto prog = progress_lines(read_lines("fort.11"));
  ASSERT_EQ(prog.size(), 5u);
  EXPECT_EQ(prog[0].substr(0, 33), "  999999999" + std::string(11, ' ') + " " + "         4");
  const double expected[] = {1000000000.0, 1000000001.0, 1000000002.0, 1000000003.0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string& l = prog[i + 1];
    EXPECT_EQ(l.substr(0, 5), "     ");
    EXPECT_EQ(std::stod(l.substr(0, 22)), expected[i]);
    EXPECT_EQ(l.substr(15, 7), ".      ");
    EXPECT_EQ(std::stod(l.substr(22, 22)), 3.0 - i);
  }
}

// The progress line itself, character for character.
struct LineCase {
  const char* name;
  std::int32_t ncase;
  double ancase, anleft, anappr;
  std::int32_t nappr;
  double tpmean, tleft;
  std::int32_t ntstar, mtstar;
  std::string expected;
};

class ProgressLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLineTest, Layout) {
  const LineCase& c = GetParam();
  EXPECT_EQ(progress_line(c.ncase, c.ancase, c.anleft, c.anappr, c.nappr, c.tpmean, c.tleft,
                          c.ntstar, c.mtstar),
            c.expected);
}

// Blanks.
std::string b(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressLineTest,
    ::testing::Values(
        LineCase{"IntegerForm", 100, 100, 4900, 4900, 4900, 0.002, 999999.8, 42, 0,
                 b(8) + "100" + b(11) + b(7) + "4900" + b(11) + b(7) + "4900" + b(11) + b(2) +
                     "2.0000000E-03" + b(7) + b(2) + "9.9999980E+05" + b(7) + b(9) + "42" + b(7)},
        LineCase{"TextFormAboveOneThousandMillion", 500000000, 2500000000.0, 7, 7, 7, 1.5e-3, 12.25,
                 0, 0,
                 b(5) + "2500000000." + b(6) + b(14) + "7." + b(6) + b(14) + "7." + b(6) + b(2) +
                     "1.5000000E-03" + b(7) + b(2) + "1.2250000E+01" + b(7) + b(10) + "0" + b(7)},
        LineCase{
            "TextFormWhenOnlyTheApproximationIsLarge", 5, 5, 2e9, 2e9, 1000000000, 0.25, 3e8, 0, 0,
            b(14) + "5." + b(6) + b(5) + "2000000000." + b(6) + b(5) + "2000000000." + b(6) + b(2) +
                "2.5000000E-01" + b(7) + b(2) + "3.0000000E+08" + b(7) + b(10) + "0" + b(7)},
        LineCase{"StarsAboveOneThousandMillion", 1, 1, 4, 4, 4, 1.0, 2.0, 5, 3,
                 b(10) + "1" + b(11) + b(10) + "4" + b(11) + b(10) + "4" + b(11) + b(2) +
                     "1.0000000E+00" + b(7) + b(2) + "2.0000000E+00" + b(7) + b(8) + "3000000005"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace voran
