#include "numerics/root_finders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class RootFinders : public test::TempDirTest {};

using Finder = void (*)(double, double, double&, double&, double, int, RealFunction);
struct Named {
  Finder f;
  const char* name;
};
const Named kFinders[] = {{dzerof, "DZEROF"}, {dzero2, "DZERO2"}};

// Roots of smooth functions, either order of the ends, both kinds of tolerance.
TEST_F(RootFinders, FindTheRootOfSmoothFunctions) {
  struct Case {
    double (*f)(double&);
    double a, b, root; // root from mpmath (30 digits)
  };
  const Case cases[] = {
      {[](double& x) { return std::cos(x) - x; }, 0.0, 1.0, 0.73908513321516064},
      {[](double& x) { return x * x * x - 2.0 * x - 5.0; }, 2.0, 3.0, 2.0945514815423266},
      {[](double& x) { return std::exp(x) - 10.0; }, -1.0, 5.0, 2.3025850929940457},
      {[](double& x) { return std::atan(x - 0.25); }, -3.0, 40.0, 0.25},
  };
  for (const auto& n : kFinders) {
    for (const auto& c : cases) {
      for (const bool reversed : {false, true}) {
        double x0 = 0.0, resid = -1.0;
        n.f(reversed ? c.b : c.a, reversed ? c.a : c.b, x0, resid, 1e-12, 1000, c.f);
        EXPECT_NEAR(x0, c.root, 1e-10 * (1.0 + std::abs(c.root))) << n.name << " " << c.root;
        EXPECT_GE(resid, 0.0);
        EXPECT_LT(resid, 1e-3) << n.name;
      }
      // Absolute tolerance on the function value.
      double x0 = 0.0, resid = 0.0;
      n.f(c.a, c.b, x0, resid, -1e-6, 1000, c.f);
      double xc = x0;
      EXPECT_LT(std::abs(c.f(xc)), 1e-6) << n.name;
    }
  }
}

TEST_F(RootFinders, RootAtTheSmallerEndNeedsTwoCalls) {
  for (const auto& n : kFinders) {
    std::vector<double> at;
    auto f = [&at](double& x) {
      at.push_back(x);
      return x - 0.5;
    };
    double x0 = -1.0, resid = -1.0;
    n.f(2.0, 0.5, x0, resid, 1e-10, 50, f);
    EXPECT_EQ(x0, 0.5) << n.name;
    EXPECT_EQ(resid, 0.0);
    EXPECT_EQ(at, (std::vector<double>{0.5, 0.5})) << n.name;
  }
}

TEST_F(RootFinders, LastCallIsAtTheReturnedRoot) {
  for (const auto& n : kFinders) {
    double last = 0.0;
    auto f = [&last](double& x) {
      last = x;
      return std::tanh(3.0 * (x - 1.1));
    };
    double x0 = 0.0, resid = 0.0;
    n.f(0.0, 2.0, x0, resid, 1e-11, 500, f);
    EXPECT_EQ(last, x0);
    EXPECT_NEAR(x0, 1.1, 1e-9);
  }
}

// Ends of equal sign: a scan on 19 inner points with mxcall <= 0, a stop with mxcall > 0.
TEST_F(RootFinders, SameSignEndsScanOrStop) {
  auto f = [](double& x) { return (x - 0.37) * (x - 0.8); };
  for (const auto& n : kFinders) {
    double x0 = 0.0, resid = 0.0;
    n.f(0.0, 1.0, x0, resid, 1e-12, -50, f);
    EXPECT_NEAR(x0, 0.37, 1e-10) << n.name;
    const auto out = test::run([&] { n.f(0.0, 1.0, x0, resid, 1e-12, 50, f); });
    EXPECT_TRUE(out.stopped) << n.name;
    EXPECT_NE(out.status, 0);
    auto positive = [](double& x) { return 1.0 + x * x; };
    EXPECT_TRUE(test::run([&] { n.f(-1.0, 1.0, x0, resid, 1e-12, -50, positive); }).stopped);
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  for (const auto& n : kFinders) {
    EXPECT_NE(err.find(test::abort_lines(n.name, "FUNCXA and FUNCXB have the same sign")),
              std::string::npos)
        << n.name;
    EXPECT_NE(err.find(test::abort_lines(n.name, "No zero found on Xstart-Xend")),
              std::string::npos)
        << n.name;
  }
}

// mxcall = 3 leaves one counted call after the two ends: false position then returns the
// untested secant point of the new bracket, with a message on both units.
TEST_F(RootFinders, CallLimitGivesTheUntestedSecantPoint) {
  int calls = 0;
  auto f = [&calls](double& x) {
    ++calls;
    return std::exp(x) - 2.0;
  };
  double x0 = 0.0, resid = 0.0;
  dzerof(0.0, 1.0, x0, resid, 1e-14, 3, f);
  EXPECT_EQ(calls, 4); // two ends, one step, the final call at x0
  // By hand: first secant point from f(0) = -1, f(1) = e - 2.
  const double x1 = 1.0 / (std::exp(1.0) - 1.0);
  const double f1 = std::exp(x1) - 2.0;
  ASSERT_LT(f1, 0.0);
  const double want = x1 - (1.0 - x1) * f1 / ((std::exp(1.0) - 2.0) - f1);
  EXPECT_NEAR(x0, want, 1e-15);
  EXPECT_NEAR(resid, std::abs(want - x1), 1e-15);
  dzero2(0.0, 1.0, x0, resid, 1e-14, 3, f);
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"), " DZEROF: too many function calls\n"
                              " DZERO2: too many function calls\n");
  EXPECT_EQ(slurp("fort.15"), slurp("fort.11"));
}

// A function whose root dzerof seeks may itself solve with dzero2: y(t) solves y^3 + y = t,
// and the outer root is the t at which y(t) = 0.6, t = 0.816.
TEST_F(RootFinders, NestedSolversKeepTheirOwnState) {
  auto inner_root = [](double t) {
    auto g = [t](double& y) { return y * y * y + y - t; };
    double y = 0.0, r = 0.0;
    dzero2(-5.0, 5.0, y, r, 1e-14, 500, g);
    return y;
  };
  auto outer = [&](double& t) { return inner_root(t) - 0.6; };
  double t = 0.0, resid = 0.0;
  dzerof(0.0, 3.0, t, resid, 1e-13, 500, outer);
  EXPECT_NEAR(t, 0.816, 1e-11);
  dzero2(0.0, 3.0, t, resid, 1e-13, 500, [&](double& s) {
    auto g = [s](double& y) { return y * y * y + y - s; };
    double y = 0.0, r = 0.0;
    dzerof(-5.0, 5.0, y, r, 1e-14, 500, g);
    return y - 0.6;
  });
  EXPECT_NEAR(t, 0.816, 1e-11);
}

} // namespace
} // namespace voran
