#include "emshower/interpolation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/iounit.hpp"

namespace voran {
namespace {

// A table of three energies and two values per energy: y1 = E^2, y2 = 10 E.
const double kE[] = {1, 2, 4};
const double kF[] = {1, 10, 4, 20, 16, 40};

struct Case {
  const char* what;
  double e;
  int code;
  double y1, y2;
};

TEST(LawInterpolation, LawsAndEndCodes) {
  const double l = std::log(3.0 / 2.0) / std::log(2.0); // position of 3 between 2 and 4 in ln E
  const Case cases[] = {
      {"histogram inside", 3.9, 1, 4, 20},
      {"histogram at a point", 2, 1, 4, 20},
      {"lin-lin", 3, 2, 10, 30},
      {"law 0 as lin-lin", 3, 0, 10, 30},
      {"lin in ln E", 3, 3, 4 + 12 * l, 20 + 20 * l},
      {"ln y lin in E", 3, 4, 8, std::sqrt(800.0)},
      {"log-log", 3, 5, 9, 30},
      {"below, end value", 0.5, 2, 1, 10},
      {"above, end value", 9, 5, 16, 40},
      {"at the first point, zero below", 1, 10102, 0, 0},
      {"at the last point, zero above", 4, 10102, 0, 0},
      {"at the first point, held", 1, 2, 1, 10},
      {"log-log extension below", 0.5, 20205, 0.25, 5},
      {"log-log extension above", 8, 20205, 64, 80},
      {"histogram below", 0.1, 1, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double y[2] = {-1, -1};
    inpwxs(c.e, kF, kE, 2, 3, c.code, y);
    EXPECT_NEAR(y[0], c.y1, 1e-12 * std::abs(c.y1) + 1e-300);
    EXPECT_NEAR(y[1], c.y2, 1e-12 * std::abs(c.y2) + 1e-300);
  }
}

TEST(LawInterpolation, OnePointTableAndEmptyVector) {
  const double e[] = {5};
  const double f[] = {7};
  for (double x : {1.0, 5.0, 9.0}) {
    double y = 0;
    inpwxs(x, f, e, 1, 1, 1, &y);
    EXPECT_EQ(y, 7);
  }
  double untouched = 3;
  inpwxs(3, kF, kE, 0, 3, 2, &untouched);
  EXPECT_EQ(untouched, 3);
}

TEST(LawInterpolation, FaultyLawCodesStop) {
  struct Bad {
    double e;
    int code;
    const char* why;
  };
  for (const Bad b : {Bad{0.5, 20202, "INTLOW=2,INTLAW!=5"}, Bad{9, 20202, "INTHGH=2,INTLAW!=5"},
                      Bad{3, 6, "Unimplemented interpolation law"}}) {
    SCOPED_TRACE(b.why);
    test::drain(iounit::lunout);
    double y[2];
    const test::Outcome o = test::run([&] { inpwxs(b.e, kF, kE, 2, 3, b.code, y); });
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(test::drain(iounit::lunout).find(test::abort_lines("INPWXS", b.why)),
              std::string::npos);
    test::drain(iounit::lunerr);
  }
  // Inside the table, code 20202 interpolates normally.
  double y[2];
  inpwxs(3, kF, kE, 2, 3, 20202, y);
  EXPECT_EQ(y[0], 10);
}

TEST(LawInterpolation, RangesShareTheirBoundaryPoints) {
  // Range 1: points 1..2 histogram; range 2: points 2..4 lin-lin.
  const double e[] = {1, 2, 3, 4};
  const double f[] = {5, 6, 8, 10};
  const int law[] = {1, 2};
  const int nend[] = {2, 4};
  struct R {
    double e, y;
  };
  for (const R r : {R{1.5, 5}, R{2, 6}, R{2.5, 7}, R{4, 10}, R{9, 10}}) {
    double y = 0;
    inpwdt(r.e, f, e, 1, 4, law, nend, 2, &y);
    EXPECT_EQ(y, r.y) << r.e;
  }
}

} // namespace
} // namespace voran
