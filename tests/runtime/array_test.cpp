#include "runtime/array.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "runtime/check.hpp"

#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {
namespace {

TEST(BoundsChecks, ArrayIndexOutsideItsBoundsNamesFileAndLine) {
  static rt::FArray<double, rt::Dim{-6, 64}> a;
  a(-6) = 1;
  a(64) = 2;
  EXPECT_EQ(a(-6) + a(64), 3);
  volatile int bad = 65;
  EXPECT_EXIT(a(bad) = 0, testing::ExitedWithCode(2), "array_test.cpp:[0-9]+.*65.*-6:64");
  static rt::FArray<int, rt::Dim{1, 3}, rt::Dim{0, 2}> m;
  volatile int col = 3;
  EXPECT_EXIT(m(1, col) = 0, testing::ExitedWithCode(2), "array_test.cpp");
  rt::FixedString<4> s("ab");
  EXPECT_EXIT((void)s.sub(2, bad), testing::ExitedWithCode(2), "array_test.cpp.*substring");
}

// The program registers its abort routine, so that an index outside its table ends the run like
// every other fatal error: the routine gets the place of the access and the reason.
struct AbortSeen {
  std::string where, reason;
};
[[noreturn]] void throwing_abort(std::string_view where, std::string_view reason) {
  throw AbortSeen{std::string(where), std::string(reason)};
}

TEST(BoundsChecks, RegisteredAbortRoutineGetsThePlaceAndTheReason) {
  static rt::FArray<int, rt::Dim{1, 210}> list;
  volatile int bad = 211;
  rt::set_bounds_abort(&throwing_abort);
  AbortSeen seen;
  try {
    list(bad) = 1;
  } catch (const AbortSeen& a) { seen = a; }
  rt::set_bounds_abort(nullptr);
  EXPECT_EQ(seen.reason, "array index 211 outside its bounds 1:210");
  EXPECT_NE(seen.where.find("tests/runtime/array_test.cpp:"), std::string::npos) << seen.where;
  EXPECT_FALSE(seen.where.starts_with("../")) << seen.where;
  // Unregistered again: the plain stop of a test program.
  EXPECT_EXIT(list(bad) = 0, testing::ExitedWithCode(2), "array_test.cpp.*211.*1:210");
}

// Every failure of a process reaches the registered routine, also after an earlier one left it
// by an exception; a failure inside the routine itself takes the plain stop.  Both run in a
// child process, whose exit status says what it saw.
[[noreturn]] void failing_abort(std::string_view, std::string_view) {
  static rt::FArray<int, rt::Dim{1, 3}> inner;
  volatile int bad = 4;
  inner(bad) = 0;
  throw AbortSeen{};
}

TEST(BoundsChecks, RegisteredAbortRoutineGetsEveryFailureAndNotItsOwn) {
  static rt::FArray<int, rt::Dim{1, 210}> list;
  volatile int bad = 0;
  EXPECT_EXIT(
      {
        rt::set_bounds_abort(&throwing_abort);
        int seen = 0;
        for (int round = 0; round < 3; ++round) {
          try {
            list(bad) = 1;
          } catch (const AbortSeen& a) {
            if (a.reason == "array index 0 outside its bounds 1:210") ++seen;
          }
        }
        std::exit(seen == 3 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        rt::set_bounds_abort(&failing_abort);
        list(bad) = 1;
      },
      testing::ExitedWithCode(2), "array_test.cpp.*array index 4 outside its bounds 1:3");
}

TEST(ArrayLayout, ColumnMajorWithLowerBounds) {
  static rt::FArray<int, rt::Dim{0, 2}, rt::Dim{-1, 1}> m;
  int k = 0;
  for (int j = -1; j <= 1; ++j)
    for (int i = 0; i <= 2; ++i) m(i, j) = k++;
  for (int n = 0; n < 9; ++n) EXPECT_EQ(m.data()[n], n); // first index fastest
}

TEST(FixedString, AssignmentComparisonAndSubstrings) {
  rt::FixedString<8> s("PROTON");
  EXPECT_EQ(s.view(), "PROTON  ");
  EXPECT_EQ(s, "PROTON");
  EXPECT_EQ(s, "PROTON    ");
  EXPECT_FALSE(s == "PROTONS");
  s = "0123456789";
  EXPECT_EQ(s.view(), "01234567");
  s.set(3, 5, "x");
  EXPECT_EQ(s.view(), "01x  567");
  EXPECT_EQ(s.sub(6, 8), "567");
  EXPECT_EQ(s.index("56"), 6);
  EXPECT_EQ(s.index("99"), 0);
  rt::FixedString<10> t(s);
  EXPECT_EQ(t.view(), "01x  567  ");
  EXPECT_EQ(t, s);
}

TEST(Intrinsics, NearestIntegerClampsAndRoundsHalvesAway) {
  struct Case {
    double x;
    int n;
  } cases[] = {{2.5, 3},
               {-2.5, -3},
               {2.4999, 2},
               {-0.5, -1},
               {1e30, 2147483647},
               {-1e30, -2147483647 - 1},
               {0.0, 0},
               {2147483646.6, 2147483647},
               {0.49999999999999994, 0},
               {-0.49999999999999994, 0},
               {4503599627370497.0, 2147483647},
               {-2147483647.5, -2147483647 - 1},
               {1.5, 2},
               {-1.5, -2}};
  for (const auto& c : cases) EXPECT_EQ(rt::nint(c.x), c.n) << c.x;
  // Agrees with the library's rounding everywhere in range, halves and their neighbours too.
  for (int k = -2000; k <= 2000; ++k) {
    const double h = k + 0.5;
    for (double x : {h, std::nextafter(h, -1e9), std::nextafter(h, 1e9), k * 0.37, k * 1e6 + 0.5})
      EXPECT_EQ(rt::nint(x), static_cast<int>(std::round(x))) << x;
  }
  EXPECT_EQ(rt::mod(-7, 3), -1);
  EXPECT_EQ(-7 / 2, -3);
}

TEST(Intrinsics, TwoWordCounterCarries) {
  rt::Counter2 c;
  c.lo = 999999999;
  c.add();
  EXPECT_EQ(c.lo, 0);
  EXPECT_EQ(c.hi, 1);
  EXPECT_EQ(c.value64(), 1000000000LL);
}

} // namespace
} // namespace voran
