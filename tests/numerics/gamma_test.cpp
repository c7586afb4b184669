#include "numerics/gamma.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "numerics/accuracy_support.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::expect_abort;
using test::expect_accurate;

// Reference values computed with mpmath (40 significant digits; 300 for the Stirling
// correction, which is a small difference of large numbers), rounded to 17.
using test::Ref;

const Ref kGamma[] = {
    {1e-300, 9.9999999999999997e+299},
    {1e-08, 9.9999999422784343e+7},
    {0.1, 9.5135076986687313},
    {0.5, 1.772453850905516},
    {0.9, 1.0686287021193193},
    {1.0, 1.0},
    {1.3, 8.9747069630627718e-1},
    {1.99, 9.9581325984766671e-1},
    {2.0, 1.0},
    {2.5, 1.329340388179137},
    {3.7, 4.170651783796604},
    {5.0, 2.4e+1},
    {7.25, 1.1553810139199897e+3},
    {9.99, 3.548020170198311e+5},
    {10.0, 3.6288e+5},
    {10.01, 3.7114580228107137e+5},
    {12.5, 1.3684336546556586e+8},
    {20.0, 1.21645100408832e+17},
    {33.3, 7.4875775965226323e+35},
    {57.0, 7.1099858780486345e+74},
    {99.5, 9.3678021146559966e+154},
    {140.2, 2.5820176992880944e+239},
    {170.0, 4.2690680090047053e+304},
    {171.5, 9.4833675668247993e+307},
    {-1e-08, -1.0000000057721567e+8},
    {-0.3, -4.3268511088251927},
    {-0.5, -3.5449077018110321},
    {-1.5, 2.3632718012073547},
    {-2.7, -9.3108278483896397e-1},
    {-4.01, -4.1050118094657801},
    {-7.5, 2.238493288596895e-4},
    {-9.9, 3.5426845530808435e-6},
    {-10.5, -2.6401218205477163e-7},
    {-11.2, 8.2008351935554079e-8},
    {-20.3, -6.4354662049893269e-19},
    {-55.5, 3.3139392476846767e-74},
    {-100.7, -1.6467012169218232e-159},
    {-150.25, -2.2197139309494307e-263},
    {-170.5, -3.3127395215386073e-308},
    {100.5, 9.3209631040827166e+156},
    {123.456, 8.8531493293192149e+203},
    {150.5, 4.6610726270973779e+261},
    {160.3, 1.3498550284787312e+283},
    {165.9, 3.2542115737229697e+295},
    {171.6, 1.5858969096672565e+308},
    {-30.5, -2.1357974436941746e-33},
    {-77.7, 1.2688026845310513e-114},
    {-120.3, -1.3782875831085362e-199},
    {-140.9, -8.7881769320449053e-243},
    {-160.6, -3.3244163615481403e-286},
    {-165.5, 4.4989413258454048e-297},
    {-170.2, -2.6348340538196878e-307},
};

const Ref kStirlingCorrection[] = {
    {10.0, 8.3305634333628713e-3},
    {10.5, 7.9341145643140205e-3},
    {12.0, 6.9428401072095299e-3},
    {17.3, 4.8164197078983005e-3},
    {30.0, 2.7776749297526936e-3},
    {64.0, 1.3020727376910495e-3},
    {150.0, 5.5555473252073909e-4},
    {1000.0, 8.3333330555556349e-5},
    {100000.0, 8.3333333333055556e-7},
    {10000000.0, 8.3333333333333306e-9},
    {94000000.0, 8.8652482269503546e-10},
    {95000000.0, 8.7719298245614035e-10},
    {1000000000000.0, 8.3333333333333333e-14},
    {1e+100, 8.3333333333333332e-102},
};

class Gamma : public test::TempDirTest {};

const double kSqrtPi = 1.7724538509055160273;

TEST_F(Gamma, MatchesReferencesOnEveryRange) {
  expect_accurate("gamfun", gamfun, kGamma);
  expect_accurate("crlggm", crlggm, kStirlingCorrection);
}

TEST_F(Gamma, ExactAndClassicalValues) {
  EXPECT_EQ(gamfun(1.0), 1.0);
  EXPECT_EQ(gamfun(2.0), 1.0);
  EXPECT_DOUBLE_EQ(gamfun(0.5), kSqrtPi);
  EXPECT_DOUBLE_EQ(gamfun(5.0), 24.0);
  EXPECT_NEAR(gamfun(11.0) / 3628800.0, 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(gamfun(-0.5), -2.0 * kSqrtPi);
  // The recurrence Gamma(x + 1) = x Gamma(x) holds across the switch to Stirling's formula.
  for (double x : {-10.7, -9.3, 9.2, 9.5, 9.999})
    EXPECT_NEAR(gamfun(x + 1) / (x * gamfun(x)), 1.0, 2e-14) << x;
  // Slightly below 1/120: the first term of the asymptotic series less the second.
  EXPECT_NEAR(crlggm(10.0), 0.0083305634333628713, 1e-17);
  EXPECT_LT(crlggm(10.0), 1.0 / 120.0);
}

TEST_F(Gamma, RepresentableRangeIsTightAndSafe) {
  double xmin = 0.0, xmax = 0.0;
  gmfnlm(xmin, xmax);
  // Gamma(x) reaches the largest double at x = 171.6243769...; the limit keeps a small margin.
  EXPECT_LT(xmax, 171.6243769);
  EXPECT_GT(xmax, 171.6243769 - 0.02);
  EXPECT_GE(xmin, 1.0 - xmax);
  EXPECT_LT(xmin, -170.0);
  EXPECT_TRUE(std::isfinite(gamfun(xmax)));
  EXPECT_GT(gamfun(xmax), 1e307);
  const double low = gamfun(xmin + 1e-3);
  EXPECT_NE(low, 0.0);
  EXPECT_TRUE(std::isfinite(low));
}

TEST_F(Gamma, ImpossibleArgumentsStopTheRun) {
  struct Case {
    double x;
    const char* why;
  } const cases[] = {
      {0.0, "X IS 0"},
      {-0.0, "X IS 0"},
      {-3.0, "X IS A NEGATIVE INTEGER"},
      {-1.0, "X IS A NEGATIVE INTEGER"},
      {-10.0, "X IS A NEGATIVE INTEGER"},
      {1e-310, "X IS SO CLOSE TO 0.0 THAT THE RESULT OVERFLOWS"},
      {-1e-310, "X IS SO CLOSE TO 0.0 THAT THE RESULT OVERFLOWS"},
      {-2.0 - 1e-10, "ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER"},
      {-12.0, "ANSWER LT HALF PRECISION, X TOO NEAR NEGATIVE INTEGER"},
      {-57.0 + 1e-12, "ANSWER LT HALF PRECISION, X TOO NEAR NEGATIVE INTEGER"},
      {171.7, "X SO BIG GAMMA OVERFLOWS"},
      {1e300, "X SO BIG GAMMA OVERFLOWS"},
      {-171.5, "X SO SMALL GAMMA UNDERFLOWS"},
  };
  for (const Case& c : cases) expect_abort([&] { gamfun(c.x); }, "GAMFUN", c.why);
  expect_abort([] { crlggm(9.99); }, "CRLGGM", "X MUST BE GE 10");
}

} // namespace
} // namespace voran
