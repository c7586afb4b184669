// The small-angle sine and cosine against the library's functions.
#include "numerics/small_angle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/random.hpp"

namespace voran {
namespace {

// Within two units of the last place of the library's value, over the series' range (where a
// missing or wrong term shows first at its edge) and beyond it (the library's own values).
TEST(SmallAngle, WithinTwoRoundingsOfTheLibrary) {
  fl64in(47, 0, 0, 0);
  const auto check = [](double x) {
    double s = 0, c = 0;
    small_angle_sincos(x, s, c);
    const double ws = std::sin(x), wc = std::cos(x);
    ASSERT_NEAR(s, ws, 2 * std::numeric_limits<double>::epsilon() * std::fabs(ws)) << x;
    ASSERT_NEAR(c, wc, 2 * std::numeric_limits<double>::epsilon() * std::fabs(wc)) << x;
    ASSERT_EQ(small_angle_sin(x), s) << x;
  };
  for (int k = 0; k < 200000; ++k) check(2 * flrndm() - 1);
  for (int k = 0; k < 20000; ++k) check(std::ldexp(flrndm(), -static_cast<int>(60 * flrndm())));
  for (double x : {1.0, -1.0, std::nextafter(1.0, 2.0), 0.5, 3.141592653589793, 1e-300, 0.0}) {
    check(x);
  }
  // Beyond the series the library's values themselves.
  double s = 0, c = 0;
  small_angle_sincos(2.5, s, c);
  EXPECT_EQ(s, std::sin(2.5));
  EXPECT_EQ(c, std::cos(2.5));
  EXPECT_EQ(small_angle_sin(-0.0), 0.0);
}

} // namespace
} // namespace voran
