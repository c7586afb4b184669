#include "numerics/chebyshev.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "numerics/accuracy_support.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::expect_abort;

class Chebyshev : public test::TempDirTest {};

TEST_F(Chebyshev, TermCountKeepsTheTailBelowTheRequest) {
  // Tail sums from the end: 1e-20, then 1e-12 (> 1e-13), so three terms are needed.
  const double os[] = {1.0, 0.5, 1e-3, 1e-12, 1e-20};
  struct Case {
    float eta;
    int terms;
  } const cases[] = {{1e-13f, 4}, {1e-11f, 3}, {2e-3f, 2}, {0.6f, 1}, {10.0f, 1}};
  for (const auto& c : cases) EXPECT_EQ(inchby(os, 5, c.eta), c.terms) << c.eta;
  // A tail exactly at the request is accepted: the test is "exceeds".
  const double even[] = {1.0, 0.25, 0.25};
  EXPECT_EQ(inchby(even, 3, 0.5f), 1);
}

TEST_F(Chebyshev, TermCountStopsOnEmptyOrTooShortSeries) {
  const double os[] = {1.0, 0.5, 1e-3};
  expect_abort([&] { inchby(os, 0, 1e-6f); }, "INCHBY", "Number of coefficients is less than 1");
  expect_abort([&] { inchby(os, 3, 1e-6f); }, "INCHBY",
               "Chebyshev series too short for specified accuracy");
}

TEST_F(Chebyshev, ClenshawSumMatchesExplicitPolynomials) {
  // 0.5*c0*T0 + c1*T1 + c2*T2 + c3*T3 with T2 = 2x^2-1, T3 = 4x^3-3x.
  const double cs[] = {3.0, -0.5, 0.25, 2.0};
  for (double x : {-1.0, -0.7, -0.1, 0.0, 0.3, 0.9, 1.0}) {
    const double want = 1.5 - 0.5 * x + 0.25 * (2 * x * x - 1) + 2.0 * (4 * x * x * x - 3 * x);
    EXPECT_NEAR(chbyev(x, cs, 4), want, 1e-15) << x;
    // Fewer terms drop the trailing coefficients.
    EXPECT_NEAR(chbyev(x, cs, 2), 1.5 - 0.5 * x, 1e-15) << x;
  }
  EXPECT_EQ(chbyev(0.4, cs, 1), 1.5);
}

TEST_F(Chebyshev, SeriesStopsOutsideItsDomainAndOnBadLength) {
  const double cs[1001] = {2.0, 1.0};
  const double prec = 2.220446049250313e-16;
  EXPECT_EQ(chbyev(1.0 + prec, cs, 2), 1.0 + (1.0 + prec));
  EXPECT_EQ(chbyev(-1.0 - prec, cs, 2), 1.0 - (1.0 + prec));
  expect_abort([&] { chbyev(1.000001, cs, 2); }, "CHBYEV", "X OUTSIDE THE INTERVAL (-1,+1)");
  expect_abort([&] { chbyev(-1.000001, cs, 2); }, "CHBYEV", "X OUTSIDE THE INTERVAL (-1,+1)");
  expect_abort([&] { chbyev(0.0, cs, 0); }, "CHBYEV", "NUMBER OF TERMS .LE. 0");
  expect_abort([&] { chbyev(0.0, cs, 1001); }, "CHBYEV", "NUMBER OF TERMS .GT. 1000");
  EXPECT_EQ(chbyev(0.0, cs, 1000), 1.0);
}

} // namespace
} // namespace voran
