#include "numerics/flabrt.hpp"

#include <gtest/gtest.h>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class Abort : public test::TempDirTest {};

TEST_F(Abort, WritesReasonEverywhereAndStopsWithError) {
  rt::write(11, "(A)", "line written before the abort");
  testing::internal::CaptureStdout();
  int status = 0;
  std::string message;
  try {
    flabrt("VORANM", "MAIN:GLOBAL OUT OF ORDER");
  } catch (const rt::Stop& s) {
    status = s.status;
    message = s.message;
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(status, 0);
  EXPECT_EQ(message, "STOP: VORAN ABORTED");
  EXPECT_EQ(out, " STOP MAIN:GLOBAL OUT OF ORDER\n");
  const std::string abort_lines =
      " Abort called from VORANM reason MAIN:GLOBAL OUT OF ORDER Run stopped!\n"
      " STOP MAIN:GLOBAL OUT OF ORDER\n";
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"), "line written before the abort\n" + abort_lines);
  EXPECT_EQ(slurp("fort.15"), abort_lines);
}

TEST_F(Abort, LongReasonIsWrittenWhole) {
  const std::string reason(300, 'R');
  EXPECT_THROW(flabrt("X", reason), rt::Stop);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" STOP " + reason + "\n"), std::string::npos);
}

TEST_F(Abort, FlushSkipsReadOnlyUnits) {
  spit("deck.inp", "TITLE\n");
  rt::OpenSpec how;
  how.file = "deck.inp";
  how.status = rt::Status::Old;
  how.readonly = true;
  ASSERT_EQ(rt::open_unit(30, how), 0);
  rt::write(31, "(A)", "pending");
  fflush(); // must not touch unit 30
  EXPECT_EQ(slurp("fort.31"), "pending\n");
  EXPECT_EQ(slurp("deck.inp"), "TITLE\n");
}

TEST_F(Abort, ProcessExitsNonZero) {
  EXPECT_EXIT(
      {
        try {
          flabrt("VORANM", "X");
        } catch (const rt::Stop& s) { std::exit(rt::finish_stop(s)); }
      },
      testing::ExitedWithCode(rt::kExitError), "STOP: VORAN ABORTED");
}

} // namespace
} // namespace voran
