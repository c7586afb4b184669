#include "numerics/heartbeat.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "support/tempdir.hpp"

namespace voran {
namespace {

class Heartbeat : public test::TempDirTest {
protected:
  void TearDown() override {
    stop_heartbeat();
    TempDirTest::TearDown();
  }
};

TEST_F(Heartbeat, FileHoldsOneRecentEpochNumber) {
  set_heartbeat_period(1);
  const long before = static_cast<long>(std::time(nullptr));
  fpenab();
  // Sleep through at least two alarms; sleep() returns early when a signal arrives.
  for (int i = 0; i < 30 && static_cast<long>(std::time(nullptr)) < before + 3; ++i) usleep(100000);
  const std::string text = slurp(".timer.out");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
  const long stamp = std::stol(text);
  EXPECT_GE(stamp, before + 1);
  EXPECT_LE(stamp, static_cast<long>(std::time(nullptr)));
}

TEST_F(Heartbeat, ReadOnlyDirectoryRunsWithoutHeartbeat) {
  if (geteuid() == 0) GTEST_SKIP() << "root can write anywhere";
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_exec);
  fpenab();
  EXPECT_FALSE(std::filesystem::exists(".timer.out"));
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
}

volatile double zero = 0.0;
volatile double tiny = 1e-300;

TEST(FloatingPointTraps, DivisionByZeroEndsTheProcess) {
  EXPECT_EXIT(
      {
        install_fatal_signal_handlers();
        enable_fp_traps();
        volatile double x = 1.0 / zero;
        (void)x;
        std::exit(0);
      },
      testing::KilledBySignal(SIGFPE), "SIGFPE");
}

TEST(FloatingPointTraps, UnderflowAndInexactDoNotTrap) {
  EXPECT_EXIT(
      {
        enable_fp_traps();
        volatile double x = tiny * tiny;
        volatile double y = 1.0 / 3.0;
        std::exit(x == 0.0 && y > 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The trap itself is seen with the default action of SIGFPE, whatever handler a run-time library
// (the address sanitizer's, say) installed.
TEST(FloatingPointTraps, OverflowAndInvalidTrap) {
  EXPECT_EXIT(
      {
        std::signal(SIGFPE, SIG_DFL);
        enable_fp_traps();
        volatile double big = 1e308;
        volatile double x = big * 10.0;
        (void)x;
        std::exit(0);
      },
      testing::KilledBySignal(SIGFPE), "");
  EXPECT_EXIT(
      {
        std::signal(SIGFPE, SIG_DFL);
        enable_fp_traps();
        volatile double neg = -1.0;
        volatile double x = std::sqrt(neg);
        (void)x;
        std::exit(0);
      },
      testing::KilledBySignal(SIGFPE), "");
}

} // namespace
} // namespace voran
