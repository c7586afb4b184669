// The chain fragmentation's inline exponential against the library's: within two units in the
// last place over the whole range it serves, and the library's own values outside it.
#include "hadronic/chain_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace voran {
namespace {

double ulps(double a, double b) {
  return std::abs(a - b) / (std::nextafter(b, std::numeric_limits<double>::infinity()) - b);
}

TEST(ChainExp, WithinTwoUnitsInTheLastPlace) {
  std::mt19937_64 gen(12345);
  // The whole fast range, the range of the weights' exponents, and small arguments.
  const std::uniform_real_distribution<double> ranges[] = {
      std::uniform_real_distribution<double>(-707.99, 708.99),
      std::uniform_real_distribution<double>(-70.0, 2.0),
      std::uniform_real_distribution<double>(-1e-3, 1e-3)};
  for (auto dist : ranges)
    for (int n = 0; n < 200000; ++n) {
      const double x = dist(gen);
      ASSERT_LE(ulps(chain_exp(x), std::exp(x)), 2.0) << x;
    }
  // Table nodes, their midpoints and the ends of the fast range.
  for (int k = -45000; k <= 45000; k += 7) {
    const double x = k * (std::log(2.0) / 64.0), y = (k + 0.5) * (std::log(2.0) / 64.0);
    ASSERT_LE(ulps(chain_exp(x), std::exp(x)), 2.0) << x;
    ASSERT_LE(ulps(chain_exp(y), std::exp(y)), 2.0) << y;
  }
  for (double x : {0.0, -0.0, 5e-324, -5e-324, 1e-300, -707.999, 708.999, 1.0, -1.0})
    EXPECT_LE(ulps(chain_exp(x), std::exp(x)), 2.0) << x;
  EXPECT_EQ(chain_exp(0.0), 1.0);
}

TEST(ChainExp, OutsideTheFastRangeTheLibrarysValues) {
  for (double x : {-708.0, -708.5, -740.0, -800.0, 709.0, 709.7})
    EXPECT_EQ(chain_exp(x), std::exp(x)) << x;
  EXPECT_EQ(chain_exp(-std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_TRUE(std::isnan(chain_exp(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
} // namespace voran
