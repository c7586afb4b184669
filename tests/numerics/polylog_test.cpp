#include "numerics/polylog.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double pi2 = std::numbers::pi * std::numbers::pi;

double relerr(double got, double ref) {
  return ref == 0.0 ? std::fabs(got) : std::fabs(got / ref - 1.0);
}

struct RefCase {
  double x;
  double ref; // mpmath, 40 digits, rounded to 17
  double tol; // relative
};

// Li2 (real part above 1).  The 27-term series is at its weakest where the series variable is
// 0.5 (x = 0.5, and x = -1 and x = 2 which map onto it); there it is good to about 1.5e-11.
TEST(Dilogarithm, MatchesReferenceOverTheRealLine) {
  const RefCase cases[] = {
      {-50, -9.2769951853326218, 1e-13},    {-3, -1.9393754207667090, 1e-13},
      {-1, -0.82246703342411322, 2e-11},    {-0.7, -0.60515840233770528, 1e-13},
      {-0.25, -0.23590029768626345, 1e-13}, {0.1, 0.10261779109939113, 1e-13},
      {0.3, 0.32612951007547607, 1e-13},    {0.5, 0.58224052646501251, 2e-11},
      {0.6, 0.72758630771633339, 1e-13},    {0.9, 1.2997147230049587, 1e-13},
      {0.999, 1.6370226052761177, 1e-13},   {0.999999999999999, 1.6449340668481909, 1e-13},
      {1, 1.6449340668482264, 1e-15},       {1.5, 2.3743952702724802, 1e-13},
      {2, 2.4674011002723397, 2e-11},       {10, 0.53630128735786274, 1e-13},
      {1000, -20.569673613567512, 1e-13},
  };
  for (const auto& c : cases) {
    EXPECT_LE(relerr(pllog2(c.x), c.ref), c.tol) << "x = " << c.x;
    if (c.x >= 0.0 && c.x <= 1.0) { EXPECT_EQ(pllg2h(c.x), pllog2(c.x)) << "x = " << c.x; }
  }
}

TEST(Dilogarithm, ClosedFormValuesAndHalfRangeLimits) {
  EXPECT_EQ(pllog2(0.0), 0.0);
  EXPECT_NEAR(pllog2(1.0), pi2 / 6.0, 1e-16);
  EXPECT_NEAR(pllog2(-1.0), -pi2 / 12.0, 1e-11);
  const double ln2 = std::log(2.0);
  EXPECT_NEAR(pllog2(0.5), pi2 / 12.0 - 0.5 * ln2 * ln2, 1e-11);
  EXPECT_NEAR(pllog2(2.0), pi2 / 4.0, 1e-11);
  // The half-range form is zero outside [0, 1], also for arguments that are not numbers.
  for (double x : {1.5, -1e-300, -2.0, std::nan("")}) EXPECT_EQ(pllg2h(x), 0.0) << x;
  // Next to x = 1 the product of logarithms is replaced by its limit; the value stays
  // continuous and monotonic across the switch at 1 - 1e-15.
  const double below = pllg2h(0.999999999999998), above = pllg2h(0.9999999999999991);
  EXPECT_LT(below, above);
  EXPECT_LT(above, pllg2h(1.0));
  EXPECT_NEAR(pllg2h(1.0 - 1e-300), pi2 / 6.0, 1e-15);
}

// Li3: the 12-term series in ln(1-x) and the expansion in ln(x) meet at x = 0.5, where each is
// good to about 1e-12; away from the seam the error drops to rounding.
TEST(Trilogarithm, MatchesReferenceOnItsRange) {
  const RefCase cases[] = {
      {-0.99, -0.89331153010224576, 1e-12}, {-0.5, -0.47259784465889687, 1e-14},
      {-0.1, -0.098785550180700066, 1e-14}, {0.1, 0.10128868447922299, 1e-14},
      {0.25, 0.25846139579657331, 4e-15},   {0.5, 0.53721319360804020, 2e-12},
      {0.6, 0.65600251363298068, 1e-14},    {0.75, 0.84442580886220445, 4e-15},
      {0.9, 1.0496589501864399, 1e-14},     {0.999, 1.2004153539954643, 1e-14},
      {1, 1.2020569031595943, 1e-15},
  };
  for (const auto& c : cases) EXPECT_LE(relerr(pllog3(c.x), c.ref), c.tol) << "x = " << c.x;
}

// Both functions tend to x as x tends to 0, from either side.  Against 50-digit references at
// the doubles nearest the decimals, over |x| from 1e-300 to 1, they hold 1e-13 everywhere but
// where their series variable reaches its largest value: the dilogarithm's 27-term series at
// 0.5 (x = 0.5, and x -> -1 which maps onto it) and the trilogarithm's series in ln(1-x) at
// |ln(1-x)| = ln 2 (x = 0.5 and x -> -1).
TEST(Polylogarithms, HoldTheirDigitsFromTheSmallestArgumentsToOne) {
  constexpr double tight = 1e-13, li2series = 1.6e-11, li3series = 9.5e-13;
  struct Case {
    double x, li2, li2tol, li3, li3tol;
  };
  const Case cases[] = {
      {1e-300, 1.0e-300, tight, 1.0e-300, tight},
      {-1e-300, -1.0e-300, tight, -1.0e-300, tight},
      {1e-200, 9.9999999999999998e-201, tight, 9.9999999999999998e-201, tight},
      {-1e-200, -9.9999999999999998e-201, tight, -9.9999999999999998e-201, tight},
      {1e-100, 1.0e-100, tight, 1.0e-100, tight},
      {-1e-100, -1.0e-100, tight, -1.0e-100, tight},
      {1e-30, 1.0000000000000001e-30, tight, 1.0000000000000001e-30, tight},
      {-1e-30, -1.0000000000000001e-30, tight, -1.0000000000000001e-30, tight},
      {1e-16, 1.0e-16, tight, 9.9999999999999999e-17, tight},
      {-1e-16, -9.9999999999999995e-17, tight, -9.9999999999999997e-17, tight},
      {1e-10, 1.000000000025e-10, tight, 1.0000000000125e-10, tight},
      {-1e-10, -9.9999999997500004e-11, tight, -9.9999999998750004e-11, tight},
      {1e-6, 1.0000002500001111e-6, tight, 1.000000125000037e-6, tight},
      {-1e-6, -9.9999975000011107e-7, tight, -9.9999987500003699e-7, tight},
      {1e-3, 1.0002501111736512e-3, tight, 1.0001250370526701e-3, tight},
      {-1e-3, -9.997501110486511e-4, tight, -9.9987503702142005e-4, tight},
      {0.01, 1.0025111740139095e-2, tight, 1.0012537194091696e-2, tight},
      {-0.01, -9.9751104900835361e-3, tight, -9.9875368815824366e-3, tight},
      {0.1, 1.0261779109939114e-1, tight, 1.01288684479223e-1, tight},
      {-0.1, -9.7605235229321589e-2, tight, -9.8785550180700071e-2, tight},
      {0.3, 3.2612951007547606e-1, tight, 3.1240017789289261e-1, tight},
      {-0.3, -2.8007433375958289e-1, tight, -2.8964003414183097e-1, tight},
      {0.5, 5.8224052646501251e-1, li2series, 5.372131936080402e-1, li3series},
      {-0.5, -4.484142069236462e-1, tight, -4.7259784465889687e-1, tight},
      {0.7, 8.8937762428603866e-1, tight, 7.800639342576615e-1, tight},
      {-0.7, -6.0515840233770525e-1, tight, -6.4866632128523546e-1, tight},
      {0.9, 1.2997147230049588, tight, 1.0496589501864399, tight},
      {-0.9, -7.5216317921726164e-1, li2series, -8.1863820154436386e-1, li3series},
      {0.99, 1.5886254480763753, tight, 1.1858329336450369, tight},
      {-0.99, -8.1552588147733974e-1, li2series, -8.9331153010224575e-1, li3series},
      {0.999999, 1.6449192513305103, tight, 1.2020552582323627, tight},
      {-0.999999, -8.2246634027683606e-1, li2series, -9.0154185490259761e-1, li3series},
      {1, 1.6449340668482264, tight, 1.2020569031595943, tight},
  };
  for (const auto& c : cases) {
    EXPECT_LE(relerr(pllog2(c.x), c.li2), c.li2tol) << "Li2 x = " << c.x;
    EXPECT_LE(relerr(pllog3(c.x), c.li3), c.li3tol) << "Li3 x = " << c.x;
  }
  EXPECT_LE(relerr(pllog2(-1.0), -8.2246703342411322e-1), li2series);
  // At the smallest arguments the value is x itself, with its sign.
  EXPECT_EQ(pllog3(1e-300), 1e-300);
  EXPECT_EQ(pllog3(-1e-300), -1e-300);
  EXPECT_EQ(pllog2(1e-300), 1e-300);
  EXPECT_EQ(pllog2(-1e-300), -1e-300);
}

// Tests that write on the numbered units run in a scratch directory.
class TrilogarithmDomain : public test::TempDirTest {};
class PolylogStops : public test::TempDirTest {};

// Outside (-1, 1] no logarithm of a non-positive number may be taken (it would trap): the
// routine writes its message to the error unit and returns 0.
TEST_F(TrilogarithmDomain, ArgumentsOutsideTheRangeAreReported) {
  for (double x : {-1.0, 1.0000000000000002, 2.0, -7.5}) EXPECT_EQ(pllog3(x), 0.0) << x;
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  const std::string head = " PLLOG3: Invalid argument passed -1<=X<=1 ";
  size_t n = 0;
  for (size_t pos = err.find(head); pos != std::string::npos; pos = err.find(head, pos + 1)) ++n;
  EXPECT_EQ(n, 4u) << err;
  EXPECT_NE(err.find("-7.5000"), std::string::npos) << err;
}

// K and E from Hastings' approximations: absolute error below 2e-8 against mpmath.
TEST(EllipticIntegrals, HastingsApproximationsWithinTheirBound) {
  struct Case {
    double k, kref, eref;
  };
  const Case cases[] = {
      {0, 1.5707963267948966, 1.5707963267948966},
      {0.1, 1.5747455615173560, 1.5668619420216683},
      {0.5, 1.6857503548125960, 1.4674622093394272},
      {-0.5, 1.6857503548125960, 1.4674622093394272},
      {0.9, 2.2805491384227702, 1.1716970527816141},
      {0.99, 3.3566005233611924, 1.0284758090288040},
      {0.999999, 7.9474797735623448, 1.0000074474777242},
  };
  for (const auto& c : cases) {
    double ck = 0.0, ce = 0.0;
    celkef(c.k, ck, ce);
    EXPECT_NEAR(ck, c.kref, 2e-8) << "k = " << c.k;
    EXPECT_NEAR(ce, c.eref, 2e-8) << "k = " << c.k;
  }
  double ck = 0.0, ce = 0.0;
  celkef(1.0, ck, ce);
  EXPECT_EQ(ck, 1e30);
  EXPECT_EQ(ce, 1.0);
}

TEST_F(PolylogStops, EllipticModulusOutsideTheDomain) {
  double ck = 0.0, ce = 0.0;
  for (double k : {-1.0, 1.5, -2.0}) EXPECT_THROW(celkef(k, ck, ce), rt::Stop) << k;
}

// Integral of w^(n-1) ln(wmax/w) from w0 to w against the exact primitive in 40 digits.
TEST(LogPowerIntegral, MatchesExactPrimitive) {
  struct Case {
    double w, wmax, w0;
    int n;
    double ref, tol;
  };
  const Case cases[] = {
      {2, 10, 1, 0, 1.3558038582490815, 1e-14},
      {5, 10, 1, 1, 5.1631508098056809, 1e-14},
      {3, 4, 0.5, 2, 3.2221391333230347, 1e-14},
      {0.7, 1, 0.01, 5, 0.018712071469453146, 1e-14},
      {0.5, 2, 0.25, 0, 1.2011325347955036, 1e-14},
      // Both limits next to wmax: the expansion keeps the difference of nearly equal terms.
      {9.99999, 10, 9.9999, 3, 4.9499500500833252e-8, 1e-6},
      {10, 10, 9.99999, 2, 4.9999983333329167e-11, 1e-5},
      // Upper limit above wmax (negative logarithm) uses the exact primitive.
      {20, 10, 1, 2, -40.030728658486085, 1e-14},
      // A lower limit at 0 contributes the limit 0 of the primitive.
      {3, 10, 0, 2, 7.6678776194667120, 1e-14},
  };
  for (const auto& c : cases) {
    EXPECT_LE(relerr(dlgomn(c.w, c.wmax, c.w0, c.n), c.ref), c.tol)
        << c.w << " " << c.wmax << " " << c.w0 << " n=" << c.n;
  }
}

TEST(LogPowerIntegral, EmptyIntervalAndOrderOne) {
  for (int n = 0; n <= 6; ++n) {
    for (double w : {0.3, 2.0, 9.9999999, 10.0}) EXPECT_EQ(dlgomn(w, 10.0, w, n), 0.0) << n;
  }
  const auto g = [](double w, double wmax) { return w * std::log(wmax / w) + w; };
  for (double w0 : {0.5, 1.0, 4.0}) {
    const double w = 7.0, wmax = 9.0;
    EXPECT_NEAR(dlgomn(w, wmax, w0, 1), g(w, wmax) - g(w0, wmax), 1e-13 * g(w, wmax));
  }
  // A vanishing forward interval at wmax never comes out negative.
  EXPECT_GE(dlgomn(10.0, 10.0, 10.0 * (1.0 - 1e-12), 4), 0.0);
}

TEST_F(PolylogStops, LogPowerIntegralOfNegativeOrder) {
  EXPECT_THROW(dlgomn(2.0, 3.0, 1.0, -1), rt::Stop);
}

} // namespace
} // namespace voran
