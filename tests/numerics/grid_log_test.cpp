// The logarithm for grid positions against the library's logarithm.
#include "numerics/grid_log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/random.hpp"

namespace voran {
namespace {

TEST(GridLog, WithinAFewRoundingsOfTheLibraryLogarithm) {
  // Energies over the whole range of normal numbers, the cell edges of the mantissa and the
  // powers of two, where a wrong cell or exponent would show at once.
  fl64in(31, 0, 0, 0);
  const auto check = [](double x) {
    const double want = std::log(x);
    ASSERT_NEAR(grid_log(x), want, 4e-16 * std::max(1.0, std::abs(want))) << x;
  };
  for (int k = 0; k < 200000; ++k) check(std::exp((2 * flrndm() - 1) * 700));
  for (int e = -1022; e <= 1023; e += 7)
    for (int i = 0; i <= 128; ++i) {
      const double x = std::ldexp(1 + i / 128.0, e);
      if (x > std::numeric_limits<double>::max()) continue;
      check(x);
      check(std::nextafter(x, 0.0));
    }
  check(1.0);
  check(std::numeric_limits<double>::min());
  check(std::numeric_limits<double>::max());
  // Outside the positive normal numbers: the library's values (those that raise no
  // floating-point exception).
  EXPECT_TRUE(std::isnan(grid_log(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(grid_log(std::numeric_limits<double>::infinity()),
            std::numeric_limits<double>::infinity());
  EXPECT_NEAR(grid_log(1e-310), std::log(1e-310), 1e-12);
}

} // namespace
} // namespace voran
