#include "numerics/polynomials.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// P_l(x) for l = 2, 5, 12, 20 from mpmath in 40 digits at the double nearest to each x.  The
// recurrence's rounding grows to a few units in the 15th digit by order 20.
TEST(Legendre, RecurrenceMatchesReference) {
  struct Case {
    double x, p[4];
  };
  const int orders[4] = {2, 5, 12, 20};
  const Case cases[] = {
      {0.3, {-0.36500000000000001, 0.34538625, -0.18100217969140725, 0.18028715947998046}},
      {-0.77, {0.38935000000000004, 0.4193212263625, 0.00053917024505836997, 0.14948826389399513}},
      {0.999, {0.9970015, 0.98505243003936711, 0.92348904365336464, 0.80072332458303659}},
  };
  double pl[21];
  for (const auto& c : cases) {
    std::fill(std::begin(pl), std::end(pl), -99.0);
    EXPECT_EQ(flgndr(c.x, 20, pl), pl[20]);
    EXPECT_EQ(pl[0], 1.0);
    EXPECT_EQ(pl[1], c.x);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(pl[orders[k]], c.p[k], 5e-15) << "x = " << c.x << " l = " << orders[k];
    }
  }
}

TEST(Legendre, EndPointsAndOrderZero) {
  double pl[31];
  pl[1] = -99.0;
  EXPECT_EQ(flgndr(0.4, 0, pl), 1.0);
  EXPECT_EQ(pl[0], 1.0);
  EXPECT_EQ(pl[1], -99.0); // nothing beyond lmax is written
  flgndr(1.0, 30, pl);
  for (int l = 0; l <= 30; ++l) EXPECT_EQ(pl[l], 1.0) << l;
  flgndr(-1.0, 30, pl);
  for (int l = 0; l <= 30; ++l) EXPECT_EQ(pl[l], l % 2 == 0 ? 1.0 : -1.0) << l;
}

// L_n^(a)(x) for n = 1, 3, 8, 20 from mpmath.  The recurrence loses digits to cancellation
// where the value is small against its terms, so the bound is relative to max(1, |L|) * 1e-13.
TEST(Laguerre, RecurrenceMatchesReference) {
  struct Case {
    double x, a, l[4];
  };
  const int orders[4] = {1, 3, 8, 20};
  const Case cases[] = {
      {0.5, 0.0, {0.5, -0.14583333333333333, -0.49836299835689484, 0.31201748708001541}},
      {3.0, 1.5, {-0.5, -1.3125, 1.2863917759486607, 3.8259625238072319}},
      {10.0, -0.5, {-9.5, -60.104166666666667, -2.2492884075830853, -17.639622837865857}},
  };
  double lg[21];
  for (const auto& c : cases) {
    EXPECT_EQ(flagrr(c.x, 20, c.a, lg), lg[20]);
    EXPECT_EQ(lg[0], 1.0);
    for (int k = 0; k < 4; ++k) {
      const double ref = c.l[k];
      EXPECT_NEAR(lg[orders[k]], ref, 1e-13 * std::max(1.0, std::fabs(ref)))
          << "x = " << c.x << " a = " << c.a << " n = " << orders[k];
    }
  }
}

TEST(Laguerre, ClosedFormsAtLowOrder) {
  double lg[16];
  lg[1] = -99.0;
  EXPECT_EQ(flagrr(2.0, 0, 0.5, lg), 1.0);
  EXPECT_EQ(lg[1], -99.0);
  flagrr(0.0, 15, 0.0, lg);
  for (int m = 0; m <= 15; ++m) EXPECT_EQ(lg[m], 1.0) << m;
  for (double a : {0.0, 0.7, -0.4, 3.0}) {
    for (double x : {0.0, 0.25, 4.0}) {
      flagrr(x, 2, a, lg);
      EXPECT_NEAR(lg[2], (x * x - 2.0 * (a + 2.0) * x + (a + 1.0) * (a + 2.0)) / 2.0, 1e-14)
          << a << " " << x;
    }
  }
}

TEST(LaguerreSeries, WeightedSumMatchesReference) {
  double aco[21];
  for (int i = 0; i <= 20; ++i) aco[i] = 1.0 / (i + 1);
  // x^(a/2) e^(-x/2) sum aco(i) L_i^(a)(x), mpmath references.
  EXPECT_NEAR(flgexp(2.0, 20, 1.3, aco), 0.12705822244378169, 1e-15);
  EXPECT_NEAR(flgexp(0.5, 4, 0.0, aco), 0.92604280612084235, 1e-15);
  // At x = 0 with a = 0 the weight is 1 and every L_i is 1.
  double sum = 0.0;
  for (int i = 0; i <= 20; ++i) sum += aco[i];
  EXPECT_NEAR(flgexp(0.0, 20, 0.0, aco), sum, 1e-15);
  EXPECT_EQ(flgexp(0.0, 0, 0.0, aco), 1.0);
}

class PolynomialStops : public test::TempDirTest {};

TEST_F(PolynomialStops, OrdersOutOfRange) {
  double buf[32];
  const double aco[22] = {};
  EXPECT_THROW(flgndr(0.5, -1, buf), rt::Stop);
  EXPECT_THROW(flagrr(0.5, -1, 0.0, buf), rt::Stop);
  EXPECT_THROW(flgexp(0.5, 21, 0.0, aco), rt::Stop);
  EXPECT_THROW(flgexp(0.5, -1, 0.0, aco), rt::Stop);
  const double p[4] = {1.0, 1.0, 1.0, 1.0};
  EXPECT_THROW(bezlni(2.0, 3.0, 1.0, 1.0, p, 1), rt::Stop);
}

TEST(Bezier, EndPointsAndConstantCurve) {
  const double p[4] = {0.3, -1.2, 4.5, 2.0};
  EXPECT_EQ(fbezie(0.0, p), 0.3);
  EXPECT_EQ(fbezie(1.0, p), 2.0);
  EXPECT_NEAR(fbezie(0.5, p), (0.3 + 3.0 * -1.2 + 3.0 * 4.5 + 2.0) / 8.0, 1e-15);
  const double c[4] = {1.7, 1.7, 1.7, 1.7};
  for (double x : {0.0, 0.1, 0.5, 0.77, 1.0}) EXPECT_NEAR(fbezie(x, c), 1.7, 2e-15) << x;
}

// Integral of w^(n-1) B(w) ln(wmax/w) against mpmath quadrature of the defining integrand.
TEST(Bezier, LogPowerIntegralMatchesQuadrature) {
  struct Case {
    double w, wmax, w1, w0, p[4];
    int n;
    double ref;
  };
  const Case cases[] = {
      {3, 10, 4, 1, {1, 2, 0.5, 3}, 1, 4.4612676082912204},
      {0.8, 1, 1, 0.1, {0.2, 1.5, -0.3, 0.7}, 0, 1.2572899857964147},
      {7, 8, 9, 5, {2, 2, 2, 2}, 2, 6.7929475074582197},
  };
  for (const auto& c : cases) {
    const double got = bezlni(c.w, c.wmax, c.w1, c.w0, c.p, c.n);
    EXPECT_NEAR(got, c.ref, 1e-12 * std::fabs(c.ref)) << c.w << " n=" << c.n;
  }
}

struct RootCase {
  double a0, a1, a2, a3, scale;
  int nrad;
  double roots[3]; // sorted; -1e30 for absent roots
  double tol;      // relative to the root's size (absolute below 1)
};

TEST(Radcub, RootsOfCubicsQuadraticsAndLines) {
  const RootCase cases[] = {
      {1, -6, 11, -6, 1, 3, {1, 2, 3}, 1e-14},
      {1, 0, 0, -8, 1, 1, {-1e30, -1e30, 2}, 1e-15},
      {1, 0, -12, 16, 1, 3, {-4, 2, 2}, 1e-15},
      {2, -4, -22, 24, 1, 3, {-3, 1, 4}, 1e-14},
      // Roots near 1000 with and without their scale.
      {1, -3004, 3008003, -1004003000.0, 1, 3, {1000, 1001, 1003}, 1e-9},
      {1, -3004, 3008003, -1004003000.0, 1000, 3, {1000, 1001, 1003}, 1e-9},
      // Quadratic with widely separated roots: both come out without cancellation.
      {0, 1, -1e8, 1, 1, 2, {-1e30, 1e-8, 1e8}, 1e-15},
      {0, 1, -3, 2, 1, 2, {-1e30, 1, 2}, 1e-15},
      {0, 2, 0, 0, 1, 2, {-1e30, 0, 0}, 0},
      {0, 0, 4, -2, 1, 1, {-1e30, -1e30, 0.5}, 0},
  };
  for (const auto& c : cases) {
    double x[3] = {7.0, 7.0, 7.0};
    double x0 = c.scale;
    int nrad = 0;
    radcub(c.a0, c.a1, c.a2, c.a3, x, x0, nrad);
    ASSERT_EQ(nrad, c.nrad) << c.a0 << " " << c.a1 << " " << c.a2 << " " << c.a3;
    std::sort(x, x + 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(x[k], c.roots[k], c.tol * std::max(1.0, std::fabs(c.roots[k])))
          << c.a0 << " " << c.a1 << " " << c.a2 << " " << c.a3 << " root " << k;
    }
    EXPECT_EQ(x0, c.scale);
  }
}

// The one-real-root branch against mpmath: x^3 - 2x^2 + 3x + 5 = 0.
TEST(Radcub, SingleRealRootMatchesReference) {
  double x[3], x0 = 1.0;
  int nrad = 0;
  radcub(1.0, -2.0, 3.0, 5.0, x, x0, nrad);
  ASSERT_EQ(nrad, 1);
  EXPECT_NEAR(x[0], -0.89455824824279929, 1e-15);
  EXPECT_EQ(x[1], -1e30);
  EXPECT_EQ(x[2], -1e30);
}

class RadcubMessages : public test::TempDirTest {};

TEST_F(RadcubMessages, DegenerateEquationsLeaveTheRootsAlone) {
  double x[3] = {7.0, 8.0, 9.0};
  double x0 = 0.0;
  int nrad = 5;
  radcub(0, 0, 0, 0, x, x0, nrad);
  EXPECT_EQ(nrad, 999999999);
  EXPECT_EQ(x0, 1.0);
  radcub(0, 0, 0, 2.5, x, x0, nrad);
  EXPECT_EQ(nrad, -1);
  radcub(0, 1, 0, 1, x, x0, nrad); // x^2 + 1: no real root
  EXPECT_EQ(nrad, 0);
  EXPECT_EQ(x[0], 7.0);
  EXPECT_EQ(x[1], 8.0);
  EXPECT_EQ(x[2], 9.0);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_NE(out.find(" Radcub: identity! all coefficients are zero!!\n"), std::string::npos) << out;
  const auto pos = out.find(" Radcub: impossible equation!!! ");
  ASSERT_NE(pos, std::string::npos) << out;
  const std::string line = out.substr(pos, out.find('\n', pos) - pos);
  EXPECT_NE(line.find("2.5"), std::string::npos) << line;
  EXPECT_NE(line.find("=   0"), std::string::npos) << line;
}

} // namespace
} // namespace voran
