// The stop report: an error stop tells on standard output and on the error unit which card the
// run was at and why it stopped, from the last lines of the listing and the stop's message.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int kListing = 11, kErrors = 15;

class StopReport : public test::TempDirTest {
protected:
  void TearDown() override {
    rt::set_report_units(-1, -1);
    TempDirTest::TearDown();
  }
};

struct Case {
  const char* name;
  const char* card;                 // noted before the listing lines; nullptr: none noted
  std::vector<std::string> listing; // records written to the listing after the card
  std::vector<std::string> errors;  // records written to the error unit (not kept)
  std::string message;              // the stop's own message
  std::string expected;             // the report
};

TEST_F(StopReport, NamesTheCardAndTheLastListingLines) {
  const std::vector<Case> cases = {
      {"unknown card: the lines after the card, blank lines passed over",
       "ASIGNMA        WATER    TARGET      ",
       {"", " *** Unknown control code: ASIGNMA , ignored *** ", "",
        "  **** Unknown Input card !!!!!!!!! ****"},
       {"error unit only"},
       "",
       " *** VORAN stopped with an error (exit status 1) at the input card:\n"
       " ASIGNMA        WATER    TARGET\n"
       " *** Reason:\n"
       " *** Unknown control code: ASIGNMA , ignored ***\n"
       "  **** Unknown Input card !!!!!!!!! ****\n"},
      {"only the last six lines are kept, oldest first; one write may hold several records",
       "START 1.0",
       {"l1", "l2", "l3\nl4", "l5", "l6", "l7", "l8"},
       {},
       "",
       " *** VORAN stopped with an error (exit status 1) at the input card:\n"
       " START 1.0\n"
       " *** Reason:\nl3\nl4\nl5\nl6\nl7\nl8\n"},
      {"a message alone, during the histories",
       "",
       {},
       {},
       "STOP: VORAN ABORTED",
       " *** VORAN stopped with an error (exit status 1) while the histories ran.\n"
       " *** Reason:\n STOP: VORAN ABORTED\n"},
      {"nothing noted and nothing written",
       nullptr,
       {},
       {},
       "",
       " *** VORAN stopped with an error (exit status 1).\n"
       " *** No reason was written; the listing (fort.11) shows how far the run went.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::set_report_units(kListing, kErrors);
    if (c.card) {
      rt::write(kListing, "(A)", "a line before the card, forgotten when the card is noted");
      rt::note_card(c.card);
    }
    for (const std::string& line : c.errors) rt::write(kErrors, "(A)", line);
    for (const std::string& line : c.listing) rt::write(kListing, "(A)", line);
    EXPECT_EQ(rt::stop_report(rt::Stop{c.message, rt::kExitError}), c.expected);
  }
}

TEST_F(StopReport, ErrorStopWritesTheReportOnStandardOutputAndTheErrorUnit) {
  rt::set_report_units(kListing, kErrors);
  rt::note_card("USRBNI          10.0");
  rt::write(kListing, "(A)", " *** Unknown control code: USRBNI  , ignored *** ");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = rt::finish_stop(rt::Stop{"", rt::kExitError});
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string report = " *** VORAN stopped with an error (exit status 1) at the input card:\n"
                             " USRBNI          10.0\n"
                             " *** Reason:\n"
                             " *** Unknown control code: USRBNI  , ignored ***\n";
  EXPECT_EQ(status, rt::kExitError);
  EXPECT_EQ(out, report);
  EXPECT_EQ(err, "");
  EXPECT_EQ(slurp("fort.15"), report);
  EXPECT_EQ(slurp("fort.11"), " *** Unknown control code: USRBNI  , ignored *** \n");
}

// The set-up at START writes notes (the banners of the data files it reads) before a stop that
// writes its own reason: the report gives the reason only.
TEST_F(StopReport, AStopThatWritesItsReasonLeavesTheEarlierNotesOut) {
  rt::set_report_units(kListing, kErrors);
  rt::note_card("START            50.");
  rt::write(kListing, "(A)", " *** Neutrino xsec file header: gen_nunstab.cpp ***");
  rt::write(kListing, "(A)", " *** Neutrino xsec file generated on: 2026-12-29 ***");
  rt::reason_follows();
  rt::write(kListing, "(A)",
            " *** HI-PROPE card: the nucleus Z = 47, A = 110, isomer number 2 ***");
  EXPECT_EQ(rt::stop_report(rt::Stop{"STOP HI-PROPE ISOTOPE", rt::kExitError}),
            " *** VORAN stopped with an error (exit status 1) at the input card:\n"
            " START            50.\n"
            " *** Reason:\n"
            " *** HI-PROPE card: the nucleus Z = 47, A = 110, isomer number 2 ***\n"
            " STOP HI-PROPE ISOTOPE\n");
}

TEST_F(StopReport, OrderlyEndWritesNoReport) {
  rt::set_report_units(kListing, kErrors);
  rt::note_card("STOP");
  rt::write(kListing, "(A)", " End of run");
  testing::internal::CaptureStdout();
  EXPECT_EQ(rt::finish_stop(rt::Stop{"", rt::kExitOk}), rt::kExitOk);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(std::filesystem::exists("fort.15"));
}

// A stop that reaches a handler of standard exceptions only (the test harness, for a stop that
// a test did not expect) still says why the run stopped.
TEST(StopAsException, ItsReasonIsTheExceptionText) {
  struct Case {
    std::string message, text;
  };
  for (const Case& c : {Case{"WKT_PRBDIS: negative non-diffractive cross section",
                             "WKT_PRBDIS: negative non-diffractive cross section"},
                        Case{"", "stop without a message (its reason went to the listing)"}}) {
    try {
      rt::stop_error(c.message);
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
      continue;
    }
    ADD_FAILURE() << "no stop";
  }
}

} // namespace
} // namespace voran
