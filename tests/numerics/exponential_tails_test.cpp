#include "numerics/exponential_tails.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/expexp.hpp"
#include "runtime/io.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Each test starts with no stored exponential fits.
class Finter : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    expexp = Expexp{};
  }
  void TearDown() override {
    expexp = Expexp{};
    TempDirTest::TearDown();
  }
  double at(double xx, int np0) {
    double v = -999.0;
    finter(xx, v, x.data(), y.data(), static_cast<int>(x.size()), np0);
    return v;
  }
  void tabulate(double (*f)(double)) {
    y.clear();
    for (const double v : x) y.push_back(f(v));
  }
  std::vector<double> x{0.0, 0.4, 1.1, 1.5, 2.3, 3.0, 3.6, 4.5};
  std::vector<double> y;
};

double quad(double x) { return 0.5 * x * x - x + 2.0; }
double expo(double x) { return 3.0 * std::exp(0.5 * x) + 1.0; }

TEST_F(Finter, Np0IsNormalisedOnlyInsideTheGrid) {
  tabulate(quad);
  struct Case {
    double xx;
    int in, out;
  };
  const Case cases[] = {{2.0, 0, -1}, {2.0, 5, 2}, {2.0, -7, -1}, {2.0, 1, 1},
                        {-1.0, 0, 0}, {9.0, 5, 5}, {0.0, 0, 0}};
  for (const auto& c : cases) {
    int np0 = c.in;
    double v;
    finter(c.xx, v, x.data(), y.data(), static_cast<int>(x.size()), np0);
    EXPECT_EQ(np0, c.out) << c.xx << " " << c.in;
  }
  EXPECT_EQ(at(-1.0, -1), y.front());
  EXPECT_EQ(at(x.front(), -1), y.front());
  EXPECT_EQ(at(9.0, -1), y.back());
}

// Without exponentials the inner intervals blend parabolas, which reproduce a quadratic; the end
// intervals are cubics that meet the entries.
TEST_F(Finter, ParabolaBlendReproducesQuadraticsInside) {
  tabulate(quad);
  for (double xx = x[1] + 1e-3; xx < x[x.size() - 2]; xx += 0.013)
    EXPECT_NEAR(at(xx, -1), quad(xx), 1e-13) << xx;
  for (std::size_t i = 1; i < x.size(); ++i) EXPECT_NEAR(at(x[i], -1), y[i], 1e-13) << i;
}

// Zero curvature of the end cubics: at xi(1) for every np0, at xi(np) for np0 = -1.
TEST_F(Finter, EndCubicsHaveZeroCurvature) {
  tabulate(quad); // curvature 1 everywhere
  const double h = 1e-4;
  for (const int np0 : {-1, 1, 2}) {
    const double x1 = x.front();
    const double c1 = (at(x1 + 2 * h, np0) - 2 * at(x1 + h, np0) + at(x1, np0)) / (h * h);
    EXPECT_LT(std::abs(c1), 1e-2) << np0;
  }
  const double xn = x.back();
  EXPECT_EQ(at(xn, -1), y.back());
  const double cn = (at(xn - 2 * h, -1) - 2 * at(xn - h, -1) + at(xn, -1)) / (h * h);
  EXPECT_LT(std::abs(cn), 1e-2);
}

// An exponential table: the tails reproduce it where only exponentials enter.
TEST_F(Finter, ExponentialTailsReproduceAnExponentialTable) {
  tabulate(expo);
  const int np = static_cast<int>(x.size());
  for (const int np0 : {1, 2}) {
    expexp = Expexp{};
    for (double xx = x[np - 2] + 1e-3; xx <= x[np - 1]; xx += 0.01)
      EXPECT_NEAR(at(xx, np0), expo(xx), 1e-8 * expo(xx)) << np0 << " " << xx;
  }
  for (double xx = x[np - 3] + 1e-3; xx <= x[np - 2]; xx += 0.01)
    EXPECT_NEAR(at(xx, 2), expo(xx), 1e-8 * expo(xx)) << xx;
  // Parabolas alone are visibly worse there.
  double worst = 0.0;
  for (double xx = x[np - 2] + 1e-3; xx <= x[np - 1]; xx += 0.01)
    worst = std::max(worst, std::abs(at(xx, -1) - expo(xx)) / expo(xx));
  EXPECT_GT(worst, 1e-4);
}

// The fits are computed once and kept, without checking the table, until the flags are cleared.
TEST_F(Finter, FitsAreKeptUntilTheFlagsAreCleared) {
  tabulate(expo);
  const int np = static_cast<int>(x.size());
  const double in_last = 0.5 * (x[np - 2] + x[np - 1]);
  const double in_second = 0.5 * (x[np - 3] + x[np - 2]);
  const double v_last = at(in_last, 2);
  const double v_second = at(in_second, 2);
  EXPECT_TRUE(expexp.lexnp);
  EXPECT_TRUE(expexp.lxnpm1);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = 2.0 * y[i];
  EXPECT_EQ(at(in_last, 2), v_last);
  expexp = Expexp{};
  EXPECT_NEAR(at(in_last, 2), 2.0 * v_last, 1e-9 * v_last);
  EXPECT_NEAR(at(in_second, 2), 2.0 * v_second, 1e-9 * v_second);
}

// Where no exponential passes through the entries the tail falls back to linear interpolation
// between them (a message from the exponent search, no division by zero).
TEST_F(Finter, NoExponentFallsBackToLinear) {
  tabulate(quad);
  const int np = static_cast<int>(x.size());
  y[np - 1] = y[np - 2] + (y[np - 2] - y[np - 3]) * (x[np - 1] - x[np - 2]) /
                              (x[np - 2] - x[np - 3]); // collinear last three
  const double xx = x[np - 2] + 0.3 * (x[np - 1] - x[np - 2]);
  EXPECT_NEAR(at(xx, 1), y[np - 2] + 0.3 * (y[np - 1] - y[np - 2]), 1e-13);
  expexp = Expexp{};
  y[np - 1] = y[np - 3]; // a peak at np - 1
  EXPECT_NEAR(at(xx, 1), y[np - 2] + 0.3 * (y[np - 1] - y[np - 2]), 1e-13);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_NE(out.find(" FZERO: IMPOSSIBLE TO FIND A ROOT"), std::string::npos);
}

} // namespace
} // namespace voran
