#include "numerics/root_finders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/cexpon.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class RootFinders : public test::TempDirTest {};

using Finder = void (*)(double, double, double&, double&, double, int, RealFunction);
struct Named {
  Finder f;
  const char* name;
};
const Named kFinders[] = {
    {dzerof, "DZEROF"}, {dzero2, "DZERO2"}, {dzerop, "DZEROP"}, {dzeroi, "DZEROI"}};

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
    if (n.f == dzeroi) continue; // its last call is not repeated: see the test below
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

// Functions whose value is flat at one end of the bracket and steep at the other: plain false
// position creeps along the flat end in steps far below the tolerance.  The hybrid must still
// reach the root, and in few calls.
TEST_F(RootFinders, HybridDoesNotStallAtAFlatEnd) {
  const double e = std::exp(1.0);
  struct Case {
    double a, b, root;
    double (*f)(double&);
  };
  const Case cases[] = {
      // The exponent problem of the points (0, 0), (1, e - 1), (2, e^2 - 1), its trivial zero
      // just below the bracket.
      {1e-8, 10.0, 1.0,
       [](double& x) {
         const double e = std::exp(1.0);
         return std::exp(2.0 * x) - (e + 1.0) * std::exp(x) + e;
       }},
      {-1.0, 1.0, std::log(2.0) / 20.0, [](double& x) { return std::exp(20.0 * x) - 2.0; }},
      {0.0, 1.0, std::pow(0.001, 1.0 / 9.0), [](double& x) { return std::pow(x, 9) - 0.001; }},
  };
  (void)e;
  for (const auto& c : cases) {
    int calls = 0;
    auto f = [&](double& x) {
      ++calls;
      return c.f(x);
    };
    double x0 = 0.0, resid = -1.0;
    dzerop(c.a, c.b, x0, resid, 1e-10, 20000, f);
    EXPECT_NEAR(x0, c.root, 3e-10 * (1.0 + std::abs(c.root))) << c.root;
    EXPECT_LT(calls, 150) << c.root;
  }
}

// The Illinois finder on searches where plain false position keeps one end throughout (the
// nucleons beyond r of a density tail; high powers; an exponential far from its root; a
// hyperbola; a root far from 0), each also mirrored (-f, so that the other end is the one
// kept): the root within the tolerance asked for, in at most the calls given, where plain false
// position needs more (thousands, or stops at the call limit, on some) or stops short of the
// root after a short step (the first-step case).
TEST_F(RootFinders, IllinoisReachesTheToleranceWhereFalsePositionCreeps) {
  struct Case {
    double a, b, eps;
    double (*f)(double&);
    double root;
    int most; // calls of the Illinois search
  };
  const Case cases[] = {
      // Two of 12 nucleons beyond r in the density r^2 exp(-r/0.5), from 0.02 to 34.5 fm.
      {0.02, 34.5, 1e-7,
       [](double& r) {
         const double x = r / 0.5;
         return 12.0 * (1.0 + x + 0.5 * x * x) * std::exp(-x) - 2.0;
       },
       2.281261859898407, 20},
      {0.0, 1.0, 1e-10, [](double& x) { return std::pow(x, 9) - 0.001; },
       std::pow(0.001, 1.0 / 9.0), 25},
      {-1.0, 1.0, 1e-12, [](double& x) { return std::exp(20.0 * x) - 2.0; }, std::log(2.0) / 20.0,
       50},
      {0.01, 10.0, 1e-8, [](double& x) { return 1.0 / x - 0.25; }, 4.0, 22},
      // The first secant point, 1e-6, lies within the tolerance of the end 0 it replaces, and
      // the root is at 0.01: a short step alone does not end the search.
      {0.0, 1.0, 1e-6, [](double& x) { return x * x * x - 1e-6; }, 0.01, 30},
      // The tolerance is relative (on 1 + r): the root 10^4 to 1e-3 in 9 calls, where an
      // absolute 1e-3 takes 12.
      {1.0, 1e5, 1e-3, [](double& x) { return std::sqrt(x) - 100.0; }, 1e4, 10},
  };
  for (const auto& c : cases) {
    for (const double sign : {1.0, -1.0}) {
      int calls = 0, plain = 0;
      auto count = [&](int& n) {
        return [&n, f = c.f, sign](double& x) {
          ++n;
          return sign * f(x);
        };
      };
      double x0 = 0.0, resid = -1.0, xf = 0.0, rf = 0.0;
      dzeroi(c.a, c.b, x0, resid, c.eps, 10000, count(calls));
      dzerof(c.a, c.b, xf, rf, c.eps, 10000, count(plain));
      const double tol = c.eps * (1.0 + std::abs(c.root));
      EXPECT_LE(std::abs(x0 - c.root), tol) << c.root << " " << sign;
      EXPECT_LE(resid, tol) << c.root << " " << sign;
      EXPECT_LE(calls, c.most) << c.root << " " << sign;
      EXPECT_TRUE(calls < plain || std::abs(xf - c.root) > tol) << c.root << " " << sign;
    }
  }
}

// The converged step was the last call: it is not repeated, and the residual is the length of
// that step.  When the call limit ends the search, the untested false-position point of the
// bracket left, from its ends' own values (not the halved ones that steer the steps), is
// returned and called, with the finder's own message.
TEST_F(RootFinders, IllinoisCallsAtTheRootOnceAndNamesItselfAtTheLimit) {
  std::vector<double> at;
  auto f = [&at](double& x) {
    at.push_back(x);
    return std::tanh(3.0 * (x - 1.1));
  };
  double x0 = 0.0, resid = 0.0;
  dzeroi(0.0, 2.0, x0, resid, 1e-11, 500, f);
  ASSERT_GE(at.size(), 4u);
  EXPECT_EQ(at.back(), x0);
  EXPECT_NE(at[at.size() - 2], x0);
  EXPECT_EQ(resid, std::abs(x0 - at[at.size() - 2]));
  EXPECT_GT(resid, 0.0);
  // Limits of one step, of two (the kept end halved before the second), and of five.
  std::string messages;
  for (const int limit : {3, 4, 7}) {
    SCOPED_TRACE(limit);
    std::vector<double> fx;
    at.clear();
    dzeroi(0.0, 1.0, x0, resid, 1e-14, limit, [&at, &fx](double& x) {
      at.push_back(x);
      fx.push_back(std::exp(x) - 2.0);
      return fx.back();
    });
    // The ends, limit - 2 steps (the first at the false-position point of the ends), the call
    // at the returned point.
    ASSERT_EQ(at.size(), static_cast<std::size_t>(limit) + 1);
    EXPECT_EQ(at[2], 1.0 / (std::exp(1.0) - 1.0));
    double xa = 0, fa = 0, xb = 0, fb = 0; // the last points below and above the root
    for (int i = 0; i < limit; ++i) {
      if (fx[i] < 0) {
        xa = at[i];
        fa = fx[i];
      } else {
        xb = at[i];
        fb = fx[i];
      }
    }
    EXPECT_NEAR(x0, xa - (xb - xa) * fa / (fb - fa), 1e-15);
    EXPECT_EQ(at[limit], x0);
    messages += " DZEROI: too many function calls\n";
  }
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"), messages);
  EXPECT_EQ(slurp("fort.15"), slurp("fort.11"));
}

TEST_F(RootFinders, HybridCallLimitGivesItsOwnMessage) {
  auto f = [](double& x) { return std::exp(x) - 2.0; };
  double x0 = 0.0, resid = 0.0;
  dzerop(0.0, 1.0, x0, resid, 1e-14, 3, f);
  EXPECT_GT(x0, 0.5); // inside the bracket left by the bisection at 0.5
  EXPECT_LT(x0, 1.0);
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"), " DZEROP: too many function calls\n");
  EXPECT_EQ(slurp("fort.15"), slurp("fort.11"));
}

// Exponents of A·e^(a·x) + B through three points, abscissae relative to the first.
TEST_F(RootFinders, FzeroFindsTheExponentThroughThreePoints) {
  const double e = std::exp(1.0);
  EXPECT_NEAR(fzero(1.0, 2.0, 0.0, e - 1.0, e * e - 1.0), 1.0, 2e-10);
  struct Case {
    double amp, a, b, x2, x3;
  };
  const Case cases[] = {
      {3.0, 0.5, 1.0, 0.7, 1.9},      // rising
      {2.0, -3.0, -1.0, 0.4, 1.1},    // falling towards an asymptote
      {-1.5, 2.5, 4.0, 0.3, 0.5},     // negative amplitude
      {1.0, 0.02, 0.0, 100.0, 250.0}, // wide abscissae: the search stays where e^x is finite
      {5.0, 37.0, 0.0, 0.1, 0.15},    // steep: needs the widened search
  };
  for (const auto& c : cases) {
    auto y = [&](double x) { return c.amp * std::exp(c.a * x) + c.b; };
    const double a = fzero(c.x2, c.x3, y(0.0), y(c.x2), y(c.x3));
    EXPECT_NEAR(a, c.a, 2e-9 * (1.0 + std::abs(c.a))) << c.a;
    // The found exponent is a zero of fexpon with the record fzero filled.
    double aa = a;
    EXPECT_NEAR(cexpon.ff, (y(c.x3) - y(0.0)) / (y(c.x2) - y(0.0)), 1e-12 * std::abs(cexpon.ff));
    EXPECT_NEAR(fexpon(aa), 0.0, 1e-6 * (1.0 + std::abs(cexpon.ff)));
    EXPECT_EQ(fexpo0(aa), fexpon(aa));
  }
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"), "");
}

// No exponent: collinear points, a peak, equal first values (no division by zero).
TEST_F(RootFinders, FzeroWithoutAnExponentReturnsZeroWithAMessage) {
  struct Case {
    double x2, x3, f1, f2, f3;
  };
  const Case cases[] = {
      {1.0, 2.0, 1.0, 2.0, 3.0}, // collinear
      {1.0, 2.0, 0.0, 1.0, 0.5}, // not monotonic
      {1.0, 3.0, 4.0, 4.0, 7.0}, // f1 = f2
  };
  for (const auto& c : cases) EXPECT_EQ(fzero(c.x2, c.x3, c.f1, c.f2, c.f3), 0.0) << c.f3;
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  int lines = 0;
  for (std::size_t p = out.find(" FZERO: IMPOSSIBLE TO FIND A ROOT"); p != std::string::npos;
       p = out.find(" FZERO: IMPOSSIBLE TO FIND A ROOT", p + 1))
    ++lines;
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(slurp("fort.15"), out);
}

} // namespace
} // namespace voran
