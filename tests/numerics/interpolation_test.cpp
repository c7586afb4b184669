#include "numerics/interpolation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/io.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class Interpolation : public test::TempDirTest {};

// Tables of functions on a grid.
std::vector<double> sample(const std::vector<double>& x, double (*f)(double)) {
  std::vector<double> y;
  for (const double v : x) y.push_back(f(v));
  return y;
}
std::vector<double> grid(double x0, double xh, int np) {
  std::vector<double> x;
  for (int i = 0; i < np; ++i) x.push_back(x0 + i * xh);
  return x;
}
double quad(double x) { return 2.0 * x * x - 3.0 * x + 1.0; }
double cubic(double x) { return x * x * x; }

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(Parabo, CoefficientsOfTheParabolaThroughThreePoints) {
  double aa, bb, cc;
  parabo(aa, bb, cc, -1.0, 0.5, 3.0, quad(-1.0), quad(0.5), quad(3.0));
  EXPECT_NEAR(aa, 2.0, 1e-14);
  EXPECT_NEAR(bb, -3.0, 1e-14);
  EXPECT_NEAR(cc, 1.0, 1e-14);
}

// ---- Equally spaced four-point interpolation ---------------------------------------------------

TEST_F(Interpolation, E4intpReproducesQuadraticsFromOneStepBelowToTheLastEntry) {
  const double x0 = 1.0, xh = 0.5;
  const int np = 7;
  const auto tab = sample(grid(x0, xh, np), quad);
  for (double xx = x0 - 0.99 * xh; xx <= x0 + (np - 1) * xh; xx += 0.037) {
    double v = -99.0;
    e4intp(xx, v, xh, x0, tab.data(), np);
    EXPECT_NEAR(v, quad(xx), 1e-13) << xx;
  }
  double v;
  e4intp(x0, v, xh, x0, tab.data(), np);
  EXPECT_EQ(v, tab[0]);
  e4intp(x0 + (np - 1) * xh, v, xh, x0, tab.data(), np);
  EXPECT_EQ(v, tab[np - 1]);
  // Within single-precision rounding above the last entry: the last value, no message.
  e4intp(x0 + (np - 1) * xh * (1.0 + 1e-9), v, xh, x0, tab.data(), np);
  EXPECT_EQ(v, tab[np - 1]);
  // On a cubic the interior curve is not exact.
  const auto cub = sample(grid(x0, xh, np), cubic);
  e4intp(2.2, v, xh, x0, cub.data(), np);
  EXPECT_GT(std::abs(v - cubic(2.2)), 1e-6);
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"), "");
}

// Catmull-Rom weights against a hand-computed value: fr = 0.25 between entries 3 and 4.
TEST(E4intp, InteriorIsTheCatmullRomCubic) {
  const double tab[] = {0.0, 1.0, 4.0, 2.0, 7.0, 3.0};
  double v;
  e4intp(2.25, v, 1.0, 0.0, tab, 6);
  const double fr = 0.25;
  const double slope3 = (2.0 - 1.0) / 2.0, slope4 = (7.0 - 4.0) / 2.0; // central differences
  // Cubic Hermite between 4 (slope 0.5) and 2 (slope 1.5).
  const double h00 = 2 * fr * fr * fr - 3 * fr * fr + 1, h10 = fr * fr * fr - 2 * fr * fr + fr;
  const double h01 = -2 * fr * fr * fr + 3 * fr * fr, h11 = fr * fr * fr - fr * fr;
  EXPECT_NEAR(v, h00 * 4.0 + h10 * slope3 + h01 * 2.0 + h11 * slope4, 1e-15);
}

TEST_F(Interpolation, E4intpOutsideTheTableGivesTheEndValueAndAMessage) {
  const double tab[] = {5.0, 6.0, 8.0, 11.0};
  double below = -1.0, beyond = -1.0;
  e4intp(-2.5, below, 1.0, 0.0, tab, 4); // two steps below the first entry
  e4intp(4.5, beyond, 1.0, 0.0, tab, 4);
  EXPECT_EQ(below, 5.0);
  EXPECT_EQ(beyond, 11.0);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_EQ(count(out, " E4intp Error!! -2\n"), 1) << out;
  EXPECT_EQ(count(out, " E4intp Error!! 4.5"), 1) << out;
  EXPECT_EQ(slurp("fort.15"), out);
}

TEST_F(Interpolation, E4aintInterpolatesEachColumnAndZeroesOutside) {
  const double x0 = -1.0, xh = 0.25;
  const int np = 6, nar = 3;
  std::vector<double> tab(np * nar);
  for (int i = 0; i < np; ++i) {
    const double x = x0 + i * xh;
    tab[i] = quad(x);
    tab[np + i] = 3.0 * x + 2.0;
    tab[2 * np + i] = -x * x;
  }
  for (const double xx : {-1.2, -1.0, -0.9, -0.5, -0.3, 0.1, 0.25}) {
    double r[3] = {7.0, 7.0, 7.0};
    e4aint(xx, r, xh, x0, tab.data(), np, nar, 2, 3);
    EXPECT_EQ(r[0], 7.0); // column 1 not asked for
    double single;
    e4intp(xx, single, xh, x0, tab.data() + np, np);
    EXPECT_EQ(r[1], single) << xx;
    EXPECT_NEAR(r[1], 3.0 * xx + 2.0, 1e-14) << xx;
    EXPECT_NEAR(r[2], -xx * xx, 1e-14) << xx;
  }
  double r[3] = {7.0, 7.0, 7.0};
  e4aint(0.0, r, xh, x0, tab.data(), np, nar, 3, 2); // na0 > na1: nothing changes
  EXPECT_EQ(r[1], 7.0);
  e4aint(-1.6, r, xh, x0, tab.data(), np, nar, 1, 3);
  EXPECT_EQ(r[0], 0.0);
  EXPECT_EQ(r[2], 0.0);
  r[1] = 7.0;
  e4aint(0.6, r, xh, x0, tab.data(), np, nar, 2, 2);
  EXPECT_EQ(r[1], 0.0);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  const std::string err = slurp("fort.15");
  EXPECT_EQ(out.substr(0, 25), "\n E4aint Error!! N1: -2\n\n");
  EXPECT_EQ(err.substr(0, 25), "\n E4aint Error!! N1: -2\n\n");
  EXPECT_EQ(count(out, "\n E4aint Error!! N3 8 6 "), 1) << out;
  EXPECT_EQ(count(err, "\n E4aint Error!! N3: 8 6 "), 1) << err;
}

// ---- Arbitrary grids
// ------------------------------------------------------------------------------

TEST(D4intp, BlendsTwoParabolasAndExtrapolatesTheEnds) {
  const std::vector<double> x = {0.0, 0.3, 1.0, 1.2, 2.5, 4.0};
  const auto y = sample(x, quad);
  const int np = static_cast<int>(x.size());
  for (double xx = -1.0; xx <= 5.0; xx += 0.11) {
    double v;
    d4intp(xx, v, x.data(), y.data(), np);
    EXPECT_NEAR(v, quad(xx), 1e-12) << xx;
  }
  const auto c = sample(x, cubic);
  for (int i = 0; i < np; ++i) {
    double v;
    d4intp(x[i], v, x.data(), c.data(), np);
    EXPECT_NEAR(v, c[i], 1e-14 * (1.0 + std::abs(c[i]))) << i;
  }
  // Between the first two points: the parabola through the first three.
  double aa, bb, cc, v;
  parabo(aa, bb, cc, x[0], x[1], x[2], c[0], c[1], c[2]);
  d4intp(0.17, v, x.data(), c.data(), np);
  EXPECT_NEAR(v, (aa * 0.17 + bb) * 0.17 + cc, 1e-15);
}

TEST(U4intp, ExactOnExponentialsWithAPowerLawTail) {
  const std::vector<double> x = {0.0, 0.4, 1.0, 1.5, 2.7, 3.0};
  const int np = static_cast<int>(x.size());
  const auto y = sample(x, [](double t) { return std::exp(2.0 * t); });
  for (double xx = 0.01; xx < 3.0; xx += 0.07) {
    double v;
    u4intp(xx, v, x.data(), y.data(), np);
    EXPECT_NEAR(v / std::exp(2.0 * xx), 1.0, 1e-13) << xx;
  }
  double v;
  u4intp(-1.0, v, x.data(), y.data(), np);
  EXPECT_EQ(v, y[0]);
  u4intp(3.5, v, x.data(), y.data(), np);
  EXPECT_EQ(v, y[np - 1]);
  // A table that drops to zero at its end follows (x_np - x)^p through entries np-2, np-1.
  auto z = y;
  z[np - 1] = 0.0;
  u4intp(x[np - 1], v, x.data(), z.data(), np);
  EXPECT_EQ(v, 0.0);
  const double p = std::log(z[3] / z[4]) / std::log((x[5] - x[3]) / (x[5] - x[4]));
  u4intp(2.85, v, x.data(), z.data(), np);
  EXPECT_NEAR(v, z[3] * std::pow((x[5] - 2.85) / (x[5] - x[3]), p), 1e-12 * v);
  // The interval before it blends the left parabola with ln of the same power law.
  u4intp(2.0, v, x.data(), z.data(), np);
  EXPECT_GT(v, 0.0);
  EXPECT_TRUE(std::isfinite(v));
}

TEST(LinearInterpolation, InsideAndOutsideTheGrid) {
  const double x[] = {1.0, 2.0, 3.0, 4.0, 5.0};
  const double y[] = {10.0, 12.0, 11.0, 20.0, 0.0};
  EXPECT_EQ(yinter(1.0, x, y, 5), 10.0);
  EXPECT_EQ(yinter(5.0, x, y, 5), 0.0);
  EXPECT_DOUBLE_EQ(yinter(3.25, x, y, 5), 11.0 + 0.25 * 9.0);
  EXPECT_EQ(yinter(0.999, x, y, 5), 0.0);
  EXPECT_EQ(yinter(5.001, x, y, 5), 0.0);
  EXPECT_EQ(yinter(1.5, x, y, 1), 0.0);
  // yd2int and ye2int agree on an equally spaced grid, also outside it.
  for (double xx = -1.0; xx < 7.0; xx += 0.13) {
    EXPECT_NEAR(yd2int(xx, x, y, 5), ye2int(xx, 1.0, 1.0, y, 5), 1e-12) << xx;
  }
  EXPECT_DOUBLE_EQ(yd2int(0.0, x, y, 5), 8.0);   // first interval extrapolated
  EXPECT_DOUBLE_EQ(yd2int(6.0, x, y, 5), -20.0); // last interval extrapolated
  EXPECT_DOUBLE_EQ(yd2int(4.0, x, y, 5), 20.0);
  EXPECT_DOUBLE_EQ(ye2int(2.5, 1.0, 1.0, y, 5), 11.5);
}

} // namespace
} // namespace voran
