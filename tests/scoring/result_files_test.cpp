// The output units of the estimator result writers: units shared within a pass, OPEN-card units
// claimed, refused and failed units passed over with their messages, the file headers, and the
// primary weight the results are divided by.
#include "scoring/result_files.hpp"

#include <filesystem>
#include <functional>
#include <string>

#include "input/checks_support.hpp"
#include "records/caslim.hpp"
#include "records/cexpck.hpp"
#include "records/ctitle.hpp"
#include "records/sumcou.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/result_records.hpp"

namespace voran {
namespace {

using test::binary_records;
using test::drain;
using test::field;

// The words of the boundary-crossing writer: every writer shares the procedure with its own
// words.
constexpr ResultWords kFixed{"DETEND", "detector file n.", "output unit for the detector file n. ",
                             "printout skipped for the detectors", "DETECT"};
constexpr ResultWords kBdrx{"USXEND", "bdrx n.", "output unit for bdrx n. ",
                            "printout skipped for this bdrx", "USRBDX"};

// The end of a run that gave estimators up: their list on the listing and the standard output,
// and an error stop.
struct EndOfRun {
  bool stopped = false;
  int status = 0;
  std::string out;
};
EndOfRun end_of_run() {
  EndOfRun e;
  testing::internal::CaptureStdout();
  try {
    unwritten_results_stop();
  } catch (const rt::Stop& s) {
    e.stopped = true;
    e.status = s.status;
  }
  rt::flush_unit(6);
  e.out = testing::internal::GetCapturedStdout();
  return e;
}

// The three lines of a unit refused (connected in the other form) or not opened.
std::string unit_lines(int lout, int nb, const std::string& why) {
  return "\n" +
         rt::format("(5X,'***** I/O unit ',I4,' cannot be opened to write',A,I3,' *****')", lout,
                    " formatted (unformatted) data for bdrx n. ", nb) +
         "\n     ***** " + why + " *****\n" +
         rt::format("(5X,'***** try with unit ',I4,' *****')", lout + 1) + "\n";
}
std::string refused(int lout, int nb) {
  return unit_lines(lout, nb, "it is  already opened in unformatted (formatted) I/O mode ");
}
// The default file of the unit exists already: a new file never replaces it.
std::string exists(int lout, int nb) {
  return unit_lines(lout, nb, "because its file fort." + std::to_string(lout) + " already exists ");
}
// The line, on the listing and the standard output, that tells where the results went.
std::string moved(int nb, int lout, const std::string& file, int asked) {
  return "\n" +
         rt::format("(1X,'*** The results of bdrx n.',I4,' go to unit ',I4,' (',A,') instead of "
                    "unit ',I4,' ***')",
                    nb, lout, file, asked) +
         "\n";
}

class ResultFiles : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    forget_settled_result_units(); // none left by an earlier test's set-up
    cexpck = Cexpck{};
    ctitle.runtit = "Result file test";
    ctitle.runtim = " DATE:  1/ 2/26,  TIME: 10:11:12";
    caslim.ncase = 500000000;
    caslim.mcase = 2;
    sumcou.weipri = 2.5e9;
    rt::write(11, "(A)", "listing"); // the listing is connected, as in every run
  }
  // What the listing received since the last look (the listing stays connected).
  static std::string listing() {
    const std::string text = drain(11).substr(8);
    rt::write(11, "(A)", "listing");
    return text;
  }

  void TearDown() override {
    forget_settled_result_units();
    TempDirTest::TearDown();
  }

  test::Saved<Cexpck> s1_{cexpck};
  test::Saved<Ctitle> s2_{ctitle};
  test::Saved<Caslim> s3_{caslim};
  test::Saved<Sumcou> s4_{sumcou};
};

TEST_F(ResultFiles, EstimatorsOfOnePassShareANewFileWithOneHeader) {
  ResultPass pass(true);
  const ResultUnit first = result_unit(pass, kBdrx, 1, -21);
  EXPECT_EQ(first.lout, 21);
  EXPECT_TRUE(first.header);
  rt::write_bin(21, 1);
  const ResultUnit second = result_unit(pass, kBdrx, 2, -21);
  EXPECT_EQ(second.lout, 21);
  EXPECT_FALSE(second.header);
  rt::write_bin(21, 2);
  close_result_pass(pass);
  EXPECT_FALSE(rt::unit_opened(21));

  const auto recs = binary_records("fort.21");
  ASSERT_EQ(recs.size(), 3u);
  ASSERT_EQ(recs[0].size(), 128u);
  EXPECT_EQ(recs[0].substr(0, 80), ctitle.runtit.str());
  EXPECT_EQ(recs[0].substr(80, 32), ctitle.runtim.str());
  EXPECT_EQ(field<float>(recs[0], 112), 2.5e9f);
  EXPECT_EQ(field<int>(recs[0], 116), 500000000);
  EXPECT_EQ(field<int>(recs[0], 120), 2);
  EXPECT_EQ(field<int>(recs[0], 124), 1);
  EXPECT_EQ(field<int>(recs[1], 0), 1);
  EXPECT_EQ(field<int>(recs[2], 0), 2);
  EXPECT_EQ(listing(), "");

  // A later pass finds the default file of the unit and moves on to the next unit, saying why
  // and where the results went, also on the standard output.
  ResultPass again(true);
  testing::internal::CaptureStdout();
  EXPECT_EQ(result_unit(again, kBdrx, 3, -21).lout, 22);
  rt::flush_unit(6);
  const std::string out = testing::internal::GetCapturedStdout();
  close_result_pass(again);
  EXPECT_EQ(listing(), exists(21, 3) + moved(3, 22, "file fort.22", 21));
  EXPECT_EQ(out, moved(3, 22, "file fort.22", 21));
  EXPECT_EQ(binary_records("fort.22").size(), 1u);
}

TEST_F(ResultFiles, AUnitConnectedInTheOtherFormIsPassedOver) {
  // A binary estimator on the listing's unit goes to the next unit.
  ResultPass binary(true);
  const ResultUnit u = result_unit(binary, kBdrx, 4, -11);
  EXPECT_EQ(u.lout, 12);
  EXPECT_TRUE(u.header);
  close_result_pass(binary);
  EXPECT_TRUE(rt::unit_opened(11));
  EXPECT_FALSE(rt::unit_opened(12));
  EXPECT_EQ(binary_records("fort.12").size(), 1u);

  // A formatted estimator on the listing writes into it, without a header, and leaves it open;
  // one on a unit an OPEN card connected in binary form is refused.
  ASSERT_EQ(
      rt::open_unit(
          40, {.file = "named.bin", .status = rt::Status::New, .form = rt::Form::Unformatted}),
      0);
  cexpck.iopout = 1;
  cexpck.ioutun(1) = 40;
  ResultPass formatted(false);
  EXPECT_EQ(result_unit(formatted, kBdrx, 5, 11).lout, 11);
  EXPECT_FALSE(result_unit(formatted, kBdrx, 5, 11).header);
  const ResultUnit v = result_unit(formatted, kBdrx, 6, 40);
  EXPECT_EQ(v.lout, 41);
  EXPECT_TRUE(v.header);
  close_result_pass(formatted);
  EXPECT_TRUE(rt::unit_opened(11));
  EXPECT_TRUE(rt::unit_opened(40)) << "the OPEN-card unit was not taken over";
  EXPECT_EQ(cexpck.ioutun(1), 40);
  EXPECT_EQ(listing(), refused(11, 4) + moved(4, 12, "file fort.12", 11) + refused(40, 6) +
                           moved(6, 41, "file fort.41", 40));
  EXPECT_EQ(slurp("fort.41").substr(0, 9), "\n *****  ");
}

TEST_F(ResultFiles, OpenCardUnitsAreClaimedOnceAndClosedAfterThePass) {
  ASSERT_EQ(rt::open_unit(
                30, {.file = "mine.bin", .status = rt::Status::New, .form = rt::Form::Unformatted}),
            0);
  ASSERT_EQ(
      rt::open_unit(
          31, {.file = "other.bin", .status = rt::Status::New, .form = rt::Form::Unformatted}),
      0);
  cexpck.iopout = 1;
  cexpck.ioutun(1) = 30;
  ResultPass pass(true);
  EXPECT_TRUE(result_unit(pass, kBdrx, 1, -30).header);
  EXPECT_EQ(cexpck.ioutun(1), -30);
  // A unit that some other part of the run connected gets records but no header, and stays.
  const ResultUnit other = result_unit(pass, kBdrx, 2, -31);
  EXPECT_EQ(other.lout, 31);
  EXPECT_FALSE(other.header);
  close_result_pass(pass);
  EXPECT_FALSE(rt::unit_opened(30));
  EXPECT_TRUE(rt::unit_opened(31));
  EXPECT_EQ(binary_records("mine.bin").size(), 1u);
  EXPECT_EQ(binary_records("other.bin").size(), 0u);

  // The claimed unit is an ordinary unit for the next pass: its own default file is created.
  ResultPass later(true);
  EXPECT_TRUE(result_unit(later, kBdrx, 3, -30).header);
  close_result_pass(later);
  EXPECT_EQ(binary_records("fort.30").size(), 1u);
  EXPECT_EQ(listing(), "");
}

TEST_F(ResultFiles, TenFailedUnitsGiveTheEstimatorUp) {
  for (int u = 50; u <= 59; ++u) spit("fort." + std::to_string(u), "");
  ResultPass pass(true);
  EXPECT_EQ(result_unit(pass, kBdrx, 7, -50).lout, 0);
  // The next estimator starts again from its own unit.
  EXPECT_EQ(result_unit(pass, kBdrx, 8, -59).lout, 60);
  close_result_pass(pass);
  std::string want;
  for (int u = 50; u <= 59; ++u) want += exists(u, 7);
  const std::string gave_up =
      "\n More than 10 unsuccessful attempts to open the output unit for bdrx n.    7\n"
      " printout skipped for this bdrx\n";
  EXPECT_EQ(listing(), want + gave_up + exists(59, 8) + moved(8, 60, "file fort.60", 59));
  EXPECT_EQ(drain(15), gave_up);
  for (int u = 50; u <= 59; ++u) EXPECT_TRUE(slurp("fort." + std::to_string(u)).empty());

  // The end of the run names the estimator lost and why, and stops with an error status; the
  // estimator that found a unit is not named.
  const EndOfRun end = end_of_run();
  EXPECT_TRUE(end.stopped);
  EXPECT_NE(end.status, 0);
  const std::string lost = "\n *** The results of 1 estimators were not written: ***\n ***   "
                           "USRBDX bdrx n.   7: units 50 to 59 tried, none usable (10 with an "
                           "existing file fort.NN, never written over)\n";
  EXPECT_EQ(listing(), lost);
  EXPECT_EQ(drain(15), lost);
  EXPECT_EQ(end.out, lost);
  // The list is emptied: a second end has nothing to report.
  EXPECT_FALSE(end_of_run().stopped);
}

// Settling before the first history predicts the end-of-run search without opening anything:
// an existing file is passed over, estimators of one pass share the file it makes, a later pass
// finds that file made, an OPEN-card unit claimed by one pass is closed for the next.  Each
// estimator's unit and file are said once, on the listing and the standard output, and the
// end-of-run search, which gets the same units, says nothing more.
TEST_F(ResultFiles, SettledUnitsAreTheUnitsTheEndOfTheRunWrites) {
  spit("fort.21", "earlier");
  ASSERT_EQ(rt::open_unit(
                30, {.file = "mine.bin", .status = rt::Status::New, .form = rt::Form::Unformatted}),
            0);
  cexpck.iopout = 1;
  cexpck.ioutun(1) = 30;
  struct Estimator {
    bool binary_pass;
    int nb, unit, lout;
  };
  // Two passes of one writer, as it takes its estimators, with the unit each must get.
  const std::vector<std::vector<Estimator>> passes = {
      {{true, 1, -21, 22}, {true, 2, -22, 22}, {true, 3, -30, 30}},
      {{true, 4, -22, 23}, {true, 5, -30, 30}},
  };
  testing::internal::CaptureStdout();
  for (const auto& p : passes) {
    ResultPass pass(true);
    for (const Estimator& e : p)
      settle_result_unit(pass, kBdrx, e.nb, e.unit, "Est" + std::to_string(e.nb) + "  ");
    settle_result_pass(pass);
  }
  EXPECT_FALSE(rt::unit_opened(22)) << "settling opened a unit";
  EXPECT_FALSE(std::filesystem::exists("fort.22")) << "settling made a file";
  EXPECT_TRUE(rt::unit_opened(30));
  EXPECT_EQ(cexpck.ioutun(1), 30) << "settling claimed the OPEN-card unit";
  settled_result_units();
  rt::flush_unit(6);
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string list =
      "\n *** Result units of the estimators, settled before the first history: ***\n"
      " ***   USRBDX bdrx n.   1 \"Est1\": unit 22, file fort.22, instead of unit 21; units "
      "passed over: 21 (fort.21 exists)\n"
      " ***   USRBDX bdrx n.   2 \"Est2\": unit 22, file fort.22\n"
      " ***   USRBDX bdrx n.   3 \"Est3\": unit 30, file mine.bin\n"
      " ***   USRBDX bdrx n.   4 \"Est4\": unit 23, file fort.23, instead of unit 22; units "
      "passed over: 22 (fort.22 exists)\n"
      " ***   USRBDX bdrx n.   5 \"Est5\": unit 30, file fort.30\n";
  EXPECT_EQ(said, list);
  EXPECT_EQ(listing(), list);

  testing::internal::CaptureStdout();
  for (const auto& p : passes) {
    ResultPass pass(true);
    for (const Estimator& e : p)
      EXPECT_EQ(result_unit(pass, kBdrx, e.nb, e.unit).lout, e.lout) << e.nb;
    close_result_pass(pass);
  }
  rt::flush_unit(6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the units were said twice";
  EXPECT_EQ(binary_records("fort.22").size(), 1u);
  EXPECT_EQ(binary_records("fort.23").size(), 1u);
  EXPECT_EQ(binary_records("fort.30").size(), 1u);
  EXPECT_EQ(slurp("fort.21"), "earlier");
  listing();
  forget_settled_result_units();
}

// Units that other cards of the run write (a dump, event data, a generator's printout, the seed
// files, the per-event binnings) are never given to an estimator: the settlement passes over
// them and the end of the run writes where the settlement said, whether the other writer has
// its unit open, closed or not yet opened by then.
TEST_F(ResultFiles, UnitsOtherCardsWriteArePassedOverBeforeAndAfterTheHistories) {
  struct Case {
    const char* what;
    std::function<void()> reserve; // the other writers of the run
    int unit;                      // of the estimator's card (negative: binary)
    int lout;                      // settled and written, 0 when none is left
    std::string line;              // in the list of the settled units ("" none)
  } cases[] = {
      {"a dump opened during the histories",
       [] { reserve_result_unit(21, "USERDUMP dump", "dump"); }, -21, 22,
       " ***   USERDUMP dump: unit 21, file dump\n ***   USRBDX bdrx n.   1 \"Est\": unit 22, "
       "file fort.22, instead of unit 21; units passed over: 21 (written by USERDUMP dump)\n"},
      {"event data open on a named file, formatted",
       [] {
         ASSERT_EQ(rt::open_unit(22, {.file = "events", .status = rt::Status::New}), 0);
         reserve_result_unit(22, "EVENTDAT event data");
       },
       22, 23,
       " ***   EVENTDAT event data: unit 22, file events\n ***   USRBDX bdrx n.   1 \"Est\": "
       "unit 23, file fort.23, instead of unit 22; units passed over: 22 (written by EVENTDAT "
       "event data)\n"},
      {"the seed files of the run, not listed",
       [] {
         reserve_run_unit(1, "the initial seeds");
         reserve_run_unit(2, "the seeds");
       },
       -1, 3,
       " ***   USRBDX bdrx n.   1 \"Est\": unit 3, file fort.3, instead of unit 1; units passed "
       "over: 1 (written by the initial seeds), 2 (written by the seeds)\n"},
      {"two binnings of one pass share a unit, a third writer has the next",
       [] {
         reserve_result_unit(25, "EVENTBIN binning n. 1", {}, true);
         reserve_result_unit(25, "EVENTBIN binning n. 2", {}, true);
         reserve_result_unit(26, "DEVO extra output");
       },
       -25, 27,
       " ***   EVENTBIN binning n. 1: unit 25, file fort.25\n ***   EVENTBIN binning n. 2: unit "
       "25, file fort.25\n ***   DEVO extra output: unit 26, file fort.26\n ***   USRBDX bdrx "
       "n.   1 \"Est\": unit 27, file fort.27, instead of unit 25; units passed over: 25 "
       "(written by EVENTBIN binning n. 1), 26 (written by DEVO extra output)\n"},
      {"the listing and the standard output are shared, never reserved",
       [] {
         reserve_result_unit(11, "EVENTDAT event data");
         reserve_result_unit(6, "DEVO printout");
       },
       11, 11, " ***   USRBDX bdrx n.   1 \"Est\": unit 11, the listing\n"},
      {"ten units written by other cards, and the cure that helps",
       [] {
         for (int u = 40; u <= 49; ++u)
           reserve_result_unit(u, "EVENTBIN binning n. " + std::to_string(u), {}, true);
       },
       -40, 0,
       "units 40 to 49 tried, none usable (10 written by another card of the run)\n *** Give the "
       "card a unit that no other card of the run writes; the run stops before its first "
       "history ***\n"},
      {"units beyond the unit numbers, and the cure that helps", [] {}, -95, 0,
       "units 95 to 104 tried, none usable (5 with an existing file fort.NN, never written "
       "over; 5 beyond the unit numbers, which end at 99)\n *** Move the earlier files fort.NN "
       "of these units away from this folder, or run in an empty folder; give the card a unit "
       "number of at most 90, so that the ten units tried lie within the unit numbers; the run "
       "stops before its first history ***\n"},
      {"a scratch file of an OPEN card vanishes with the run",
       [] {
         ASSERT_EQ(
             rt::open_unit(24, {.status = rt::Status::Scratch, .form = rt::Form::Unformatted}), 0);
         cexpck.iopout = 1;
         cexpck.ioutun(1) = 24;
       },
       -24, 25,
       " ***   USRBDX bdrx n.   1 \"Est\": unit 25, file fort.25, instead of unit 24; units passed "
       "over: 24 (a scratch file)\n"},
      {"the unit of a fixed writer settled before the estimators",
       [] { settle_reserved_result_unit(kFixed, 1, -21, "the detectors"); }, -21, 22,
       " ***   DETECT detector file n.   1: unit 21, file fort.21\n ***   USRBDX bdrx n.   1 "
       "\"Est\": unit 22, file fort.22, instead of unit 21; units passed over: 21 (written by the "
       "detectors)\n"},
  };
  // Units 95 to 99 hold files: the cure names both the files and the unit numbers.
  for (int u = 95; u <= 99; ++u) spit("fort." + std::to_string(u), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_settled_result_units();
    c.reserve();
    ResultPass pass(c.unit < 0);
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      settle_result_unit(pass, kBdrx, 1, c.unit, "Est");
      settle_result_pass(pass);
      settled_result_units();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::flush_unit(6);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(c.line), std::string::npos) << said;
    EXPECT_EQ(status != 0, c.lout == 0) << said;
    // Other writers close their units or open them late: the end of the run writes where the
    // settlement said all the same.
    rt::close_unit(22);
    if (c.lout > 0) {
      testing::internal::CaptureStdout();
      ResultPass end(c.unit < 0);
      EXPECT_EQ(result_unit(end, kBdrx, 1, c.unit).lout, c.lout);
      close_result_pass(end);
      rt::flush_unit(6);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a unit other than the settled";
      if (c.lout != 11) {
        const std::string file = "fort." + std::to_string(c.lout);
        if (c.unit < 0)
          EXPECT_EQ(binary_records(file).size(), 1u);
        else
          EXPECT_NE(slurp(file).find("Result file test"), std::string::npos);
        std::filesystem::remove("fort." + std::to_string(c.lout));
      }
    }
    drain(15);
    listing();
  }
  std::filesystem::remove("events");
  for (int u = 95; u <= 99; ++u) std::filesystem::remove("fort." + std::to_string(u));
  rt::close_unit(24);
  forget_settled_result_units();
}

// Two cards that write their own records on one unit stop the run at START, naming both.
TEST_F(ResultFiles, TwoCardsWritingOneUnitStopTheRun) {
  reserve_result_unit(21, "USERDUMP dump", "dump");
  testing::internal::CaptureStdout();
  const test::Outcome o = test::run([] { reserve_result_unit(21, "DEVO extra output"); });
  rt::flush_unit(6);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  EXPECT_NE(said.find("Unit 21 is written by USERDUMP dump and by DEVO extra output"),
            std::string::npos)
      << said;
  // The same writer named twice (a printout and an extra output on one unit) is one writer.
  EXPECT_FALSE(test::run([] { reserve_result_unit(21, "USERDUMP dump", "dump"); }).stopped);
  EXPECT_EQ(unit_writer(21), "USERDUMP dump");
  EXPECT_EQ(unit_writer(22), "");
  drain(15);
  listing();
  forget_settled_result_units();
}

// An estimator whose ten units are all taken stops the run before its first history, naming it,
// the units tried and the cure; nothing is opened or made.
TEST_F(ResultFiles, AnEstimatorWithoutUnitStopsTheRunBeforeItsHistories) {
  for (int u = 50; u <= 59; ++u) spit("fort." + std::to_string(u), "");
  ResultPass pass(true);
  settle_result_unit(pass, kBdrx, 7, -50, "Leak");
  settle_result_unit(pass, kBdrx, 8, -59, "");
  settle_result_pass(pass);
  EXPECT_EQ(listing(), "") << "the refused units were reported one by one";
  EXPECT_EQ(drain(15), "");
  testing::internal::CaptureStdout();
  int status = 0;
  try {
    settled_result_units();
  } catch (const rt::Stop& s) { status = s.status; }
  rt::flush_unit(6);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(status, 0) << "the run went on";
  const std::string lost =
      "\n *** 1 estimators would find no unit for their results: ***\n"
      " ***   USRBDX bdrx n.   7 \"Leak\": units 50 to 59 tried, none usable (10 with an existing "
      "file fort.NN, never written over)\n"
      " *** Move the earlier files fort.NN of these units away from this folder, or run in an "
      "empty folder; the run stops before its first history ***\n";
  EXPECT_NE(out.find(lost), std::string::npos) << out;
  EXPECT_NE(out.find("USRBDX bdrx n.   8: unit 60, file fort.60, instead of unit 59"),
            std::string::npos);
  EXPECT_NE(drain(15).find(lost), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("fort.60"));
  // Nothing is left for the end of the run.
  EXPECT_FALSE(end_of_run().stopped);
  listing();
  forget_settled_result_units();
}

TEST_F(ResultFiles, UnitsBeyondTheUnitTableOrOnlyReadableAreNotUsed) {
  ResultPass binary(true);
  EXPECT_EQ(result_unit(binary, kBdrx, 1, -120).lout, 0);
  close_result_pass(binary);
  const std::string text = listing();
  EXPECT_EQ(text.find(unit_lines(120, 1, "because unit numbers end at 99 ")), 0u);
  EXPECT_NE(text.find("More than 10 unsuccessful attempts"), std::string::npos);
  drain(15);
  const EndOfRun end = end_of_run();
  EXPECT_TRUE(end.stopped);
  EXPECT_NE(end.out.find(" ***   USRBDX bdrx n.   1: units 120 to 129 tried, none usable (10 "
                         "beyond the unit numbers, which end at 99)\n"),
            std::string::npos)
      << end.out;
  listing();
  drain(15);
  // Unit 5 is the input deck, open for reading; the standard output, unit 6, takes results
  // only when the card names it: the text goes to a new file on unit 7.
  ResultPass formatted(false);
  const ResultUnit u = result_unit(formatted, kBdrx, 2, 5);
  EXPECT_EQ(u.lout, 7);
  EXPECT_TRUE(u.header);
  close_result_pass(formatted);
  EXPECT_EQ(listing(), refused(5, 2) +
                           unit_lines(6, 2,
                                      "it is the standard output, which takes results only when "
                                      "the card names it") +
                           moved(2, 7, "file fort.7", 5));
  EXPECT_TRUE(std::filesystem::exists("fort.7"));
}

// The standard input, the standard output and the listing take an estimator's results when its
// card names them, and never as the next unit of a search, formatted or binary, before the
// first history or after the last; a per-event binning printed on 6 or 11 is listed there and
// keeps no estimator off those units.
TEST_F(ResultFiles, TheStandardStreamsTakeResultsOnlyWhenTheCardNamesThem) {
  for (const char* f : {"fort.3", "fort.4", "fort.8", "fort.9", "fort.10"}) spit(f, "earlier");
  reserve_result_unit(6, "EVENTBIN binning n.   7 \"E6\"", {}, true);
  reserve_result_unit(11, "EVENTBIN binning n.   8 \"E11\"", {}, true);
  struct Estimator {
    bool binary;
    int nb, unit, lout;
  };
  const std::vector<Estimator> cases = {
      {true, 1, -10, 12}, // 10 exists, 11 the listing
      {false, 2, 3, 7},   // 3 and 4 exist, 5 the standard input, 6 the standard output
      {false, 3, 8, 13},  // 8 to 10 exist, 11 the listing, 12 made by estimator 1
      {false, 4, 6, 6},   // the card names them
      {false, 5, 11, 11},
  };
  testing::internal::CaptureStdout();
  for (const Estimator& e : cases) {
    ResultPass pass(e.binary);
    settle_result_unit(pass, kBdrx, e.nb, e.unit, "");
    settle_result_pass(pass);
  }
  settled_result_units();
  rt::flush_unit(6);
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string list =
      "\n *** Result units of the estimators, settled before the first history: ***\n"
      " ***   EVENTBIN binning n.   7 \"E6\": unit 6, the standard output\n"
      " ***   EVENTBIN binning n.   8 \"E11\": unit 11, the listing\n"
      " ***   USRBDX bdrx n.   1: unit 12, file fort.12, instead of unit 10; units passed over: "
      "10 (fort.10 exists), 11 (the listing)\n"
      " ***   USRBDX bdrx n.   2: unit 7, file fort.7, instead of unit 3; units passed over: 3 "
      "(fort.3 exists), 4 (fort.4 exists), 5 (the standard input), 6 (the standard output)\n"
      " ***   USRBDX bdrx n.   3: unit 13, file fort.13, instead of unit 8; units passed over: 8 "
      "(fort.8 exists), 9 (fort.9 exists), 10 (fort.10 exists), 11 (the listing), 12 (fort.12 "
      "exists)\n"
      " ***   USRBDX bdrx n.   4: unit 6, the standard output\n"
      " ***   USRBDX bdrx n.   5: unit 11, the listing\n";
  EXPECT_EQ(said, list);
  EXPECT_EQ(listing(), list);
  // The end of the run writes where the settlement said.
  testing::internal::CaptureStdout();
  for (const Estimator& e : cases) {
    ResultPass pass(e.binary);
    EXPECT_EQ(result_unit(pass, kBdrx, e.nb, e.unit).lout, e.lout) << e.nb;
    close_result_pass(pass);
  }
  rt::flush_unit(6);
  testing::internal::GetCapturedStdout();
  for (const char* f : {"fort.7", "fort.12", "fort.13"})
    EXPECT_TRUE(std::filesystem::exists(f)) << f;
  listing();
  forget_settled_result_units();
}

// The readers find an estimator's results by its name in its file: two of one name in one file
// stop the run at START, naming both; two of one family and name elsewhere, or printed on the
// listing, are named and run; a name of another family, or no name, clashes with none.
TEST_F(ResultFiles, EstimatorsOfOneNameInOneFileStopTheRun) {
  struct Case {
    std::string what;
    std::vector<std::pair<int, std::string>> units_names; // bdrx n. 1, 2, ... of one pass
    bool stops;
    std::string said; // a line the run writes on the standard output
  };
  const std::vector<Case> cases = {
      {"one file",
       {{-25, "Same"}, {-25, "Same"}},
       true,
       " *** USRBDX bdrx n.   1 \"Same\" and USRBDX bdrx n.   2 \"Same\" write one file (unit 25, "
       "file fort.25) under one name ***"},
      {"two files",
       {{-25, "Same"}, {-26, "Same"}},
       false,
       " *** USRBDX bdrx n.   1 \"Same\" (unit 25) and USRBDX bdrx n.   2 \"Same\" (unit 26) have "
       "one name: a card that names it takes the first ***"},
      {"the listing",
       {{11, "Same"}, {11, "Same"}},
       false,
       " *** USRBDX bdrx n.   1 \"Same\" (unit 11) and USRBDX bdrx n.   2 \"Same\" (unit 11) have "
       "one name: a card that names it takes the first ***"},
      {"no names", {{-25, ""}, {-25, "  "}}, false, ""},
  };
  for (const Case& c : cases) {
    forget_settled_result_units();
    testing::internal::CaptureStdout();
    const test::Outcome o = test::run([&] {
      int nb = 0;
      ResultPass pass(c.units_names[0].first < 0);
      for (const auto& [unit, name] : c.units_names)
        settle_result_unit(pass, kBdrx, ++nb, unit, name);
      settle_result_pass(pass);
      settled_result_units();
    });
    rt::flush_unit(6);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(o.stopped, c.stops) << c.what << said;
    if (c.stops) EXPECT_NE(o.status, 0) << c.what;
    if (c.said.empty())
      EXPECT_EQ(said.find("one name"), std::string::npos) << c.what << said;
    else
      EXPECT_NE(said.find(c.said), std::string::npos) << c.what << said;
    drain(15);
    listing();
  }
  // A detector of the name on the estimator's file clashes with it; a per-event binning of the
  // name elsewhere is of another family.
  forget_settled_result_units();
  testing::internal::CaptureStdout();
  const test::Outcome o = test::run([] {
    ResultPass pass(true);
    settle_result_unit(pass, kBdrx, 1, -25, "Same");
    settle_result_pass(pass);
    settled_result_name("detector n.", "DETECT detector n.   1 \"Same\"", "Same", 25);
    settled_result_name("binning n.", "EVENTBIN binning n.   1 \"Same\"", "Same", 30);
    settled_result_units();
  });
  rt::flush_unit(6);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(o.stopped) << said;
  EXPECT_NE(said.find("USRBDX bdrx n.   1 \"Same\" and DETECT detector n.   1 \"Same\" write one "
                      "file (unit 25, file fort.25)"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("EVENTBIN binning n.   1 \"Same\" (unit 30)"), std::string::npos) << said;
  drain(15);
  listing();
  forget_settled_result_units();
}

TEST_F(ResultFiles, HeadersCarryTheTitleDateWeightAndHistories) {
  ResultPass formatted(false);
  EXPECT_EQ(result_unit(formatted, kBdrx, 1, 25).lout, 25);
  close_result_pass(formatted);
  // 2,500,000,000 histories: the digits right-aligned in 14 columns, without a decimal point.
  EXPECT_EQ(slurp("fort.25"), "\n *****  " + ctitle.runtit.str() + "  *****\n\n          " +
                                  ctitle.runtim.str() +
                                  "\n\n          Total number of particles followed     "
                                  "2500000000, for a total weight of  2.5000E+09\n\n");
  write_binary_result_header(26, true);
  rt::close_unit(26);
  const auto recs = binary_records("fort.26");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(field<int>(recs[0], 116), -500000000);
  EXPECT_EQ(field<int>(recs[0], 120), -2);
  EXPECT_EQ(field<int>(recs[0], 124), 1);
}

TEST_F(ResultFiles, WithoutPrimaryWeightResultsStayUnnormalisedAndTheListingSaysSo) {
  EXPECT_EQ(result_weight("mesh results"), 2.5e9);
  EXPECT_EQ(listing(), "");
  for (double w : {0.0, -1.0}) {
    sumcou.weipri = w;
    EXPECT_EQ(result_weight("mesh results"), 1.0);
  }
  const std::string note = "\n **** Total primary weight is zero: the mesh results are not per "
                           "unit primary weight ****\n";
  EXPECT_EQ(listing(), note + note);
}

// A result file holds no infinity: a value beyond the single-precision range (a result held at
// the largest double) is written as the largest single-precision value of its sign, and the
// pass that closes the file says on the listing how many were held.
TEST_F(ResultFiles, Real32RoundsAndHoldsValuesBeyondSinglePrecisionAtItsLimit) {
  constexpr float big = std::numeric_limits<float>::max();
  EXPECT_EQ(real32(0.1), 0.1f);
  EXPECT_EQ(real32(-2.5e9), -2.5e9f);
  EXPECT_EQ(real32(double(big)), big);
  ResultPass plain(true);
  close_result_pass(plain);
  EXPECT_EQ(listing(), "");
  EXPECT_EQ(real32(1e39), big);
  EXPECT_EQ(real32(-1e300), -big);
  EXPECT_EQ(real32(std::numeric_limits<double>::max()), big);
  ResultPass held(true);
  close_result_pass(held);
  EXPECT_EQ(listing(), "\n *** 3 result values beyond the single-precision range written as  "
                       "3.4028E+38 with their sign ***\n");
  ResultPass next(true);
  close_result_pass(next);
  EXPECT_EQ(listing(), "");
}

} // namespace
} // namespace voran
