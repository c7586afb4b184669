#include "lowneutron/data_helpers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/checks_support.hpp"
#include "records/iounit.hpp"

namespace voran {
namespace {

TEST(DataHelpers, SixSignificantDigits) {
  struct Case {
    float x;
    double expect;
  };
  const Case cases[] = {
      {0.0f, 0.0},           {13.6f, 13.6},          {88011.0f, 88011.0},
      {0.05f, 0.05},         {-2.5e-7f, -2.5e-7},    {1.0f, 1.0},
      {123456.7f, 123457.0}, {0.1234566f, 0.123457}, {6318358.0f, 6318360.0},
  };
  for (const Case& c : cases) EXPECT_EQ(wrea8(c.x), c.expect) << c.x;
}

TEST(DataHelpers, SinglePrecisionTableInterpolation) {
  // Energies 1, 10, 100 with values 2, 20, 200 (a straight line on log-log scales).
  const float t[] = {1, 2, 10, 20, 100, 200};
  struct Case {
    double e;
    int law;
    double expect;
  };
  const Case cases[] = {
      {5, 5, 10},
      {5, 2, 2 + 18 * 4.0 / 9},
      {5, 0, 2 + 18 * 4.0 / 9},
      {5, 1, 2},
      {0.5, 5, 2},
      {1000, 5, 200},
      {10, 5, 20},
  };
  for (const Case& c : cases) {
    double y = 0;
    intpwx(c.e, t, 2, 3, c.law, &y);
    EXPECT_NEAR(y, c.expect, 1e-5 * c.expect) << c.e << " law " << c.law;
  }
  test::drain(iounit::lunout);
  double y = 0;
  const test::Outcome o = test::run([&] { intpwx(5, t, 2, 3, 6, &y); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunout)
                .find(test::abort_lines("INTPWX", "Unimplemented interpolation law")),
            std::string::npos);
  test::drain(iounit::lunerr);
}

} // namespace
} // namespace voran
