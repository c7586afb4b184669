// Mott factor of the knock-on spectrum and its integrals: the pure spin term, closed forms
// against quadrature for a general coefficient set, the renormalisation grid, the velocity
// floor and cap, and the interval checks.
#include "dedx/mott.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "records/mttbjk.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

class MottTest : public ::testing::Test {
protected:
  Saved<Mttbjk> s1{mttbjk};
  void SetUp() override {
    mttbjk = Mttbjk{};
    mttini();
  }
  // Simpson integral of f over [a, b] in n (even) intervals.
  template <typename F>
  static double simpson(F f, double a, double b, int n = 20000) {
    const double h = (b - a) / n;
    double s = f(a) + f(b);
    for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * f(a + i * h);
    return s * h / 3;
  }
};

TEST_F(MottTest, PureSpinTermGivesThePlainSpinIntegrals) {
  for (double beta : {0.05, 0.3, 0.7181287, 0.95, 0.997}) {
    for (int z : {1, 3, 26, 92, 150}) {
      SCOPED_TRACE(testing::Message() << beta << " " << z);
      const double tmax = 0.01;
      EXPECT_NEAR(tsdmtc(0, 0.004, tmax, beta, z, true, true), -beta * beta * 0.4, 1e-14);
      EXPECT_NEAR(tsdmtc(0.001, tmax, tmax, beta, z, true, true), -beta * beta * 0.9, 1e-14);
      // t0 times the integral of (1 - beta^2 T/Tmax)/T^2.
      const double t0 = 0.002, t1 = 0.006;
      const double want = (t1 - t0) / t1 - beta * beta * t0 / tmax * std::log(t1 / t0);
      EXPECT_NEAR(sgdmtc(t0, t1, tmax, beta, z, true, true), want, 1e-14);
      EXPECT_EQ(emottc(beta, 0.0, z, true, true), 1.0);
      EXPECT_NEAR(emottc(beta, 0.6, z, true, true), 1 - beta * beta * 0.36, 1e-14);
    }
  }
  // Above the cap the velocity of the parametrisation is 0.997.
  EXPECT_NEAR(tsdmtc(0, 0.01, 0.01, 0.9999, 10, true, true), -0.997 * 0.997, 1e-14);
  // Empty interval and the upper end.
  EXPECT_EQ(tsdmtc(0.003, 0.003, 0.01, 0.5, 10, true, true), 0.0);
  EXPECT_EQ(sgdmtc(0.003, 0.003, 0.01, 0.5, 10, true, true), 0.0);
  sgdmtc(0.003, 0.01, 0.01, 0.5, 10, true, true);
  EXPECT_EQ(mttbjk.sqrtt1, std::sqrt(2.0));
}

TEST_F(MottTest, ClosedFormsAgreeWithQuadratureOfTheFactor) {
  // A general factor for charge 40: every coefficient non-zero, a0 != 1, renormalisation.
  const int z = 40;
  for (int j = 0; j <= 4; ++j)
    for (int k = 1; k <= 6; ++k) mttbjk.bjkmtt(j, k, z) = 0.1 * (j + 1) / (k * k) - 0.03 * k;
  for (int i = 1; i <= 40; ++i)
    for (int j = 1; j <= 4; ++j) mttbjk.rnrmtt(j, i, z) = 0.01 * j * std::sin(0.3 * i);
  const double beta = 0.61, tmax = 0.02, t0 = 0.0015, t1 = 0.017;
  for (bool lrnorm : {false, true}) {
    SCOPED_TRACE(lrnorm);
    auto r = [&](double t) { return emottc(beta, std::sqrt(t / tmax), z, lrnorm, true); };
    const double sg = t0 * simpson([&](double t) { return r(t) / (t * t); }, t0, t1);
    const double ts = simpson([&](double t) { return (r(t) - (lrnorm ? r(0) : 1.0)) / t; }, t0, t1);
    EXPECT_NEAR(sgdmtc(t0, t1, tmax, beta, z, lrnorm, true), sg, 1e-9);
    EXPECT_NEAR(tsdmtc(t0, t1, tmax, beta, z, lrnorm, true), ts, 1e-9);
    // Without set-up the stored coefficients and interval are used.
    const double again = tsdmtc(t0, t1, tmax, 0.1, 3, lrnorm, false);
    EXPECT_EQ(again, tsdmtc(t0, t1, tmax, beta, z, lrnorm, true));
  }
  // On a grid point the renormalisation is the grid value itself.
  const double bg = 0.024925 * 12;
  emottc(bg, 0.5, z, true, true);
  const double a1 = mttbjk.acfbjk(1);
  emottc(bg, 0.5, z, false, true);
  EXPECT_NEAR(a1 - mttbjk.acfbjk(1), mttbjk.rnrmtt(1, 12, z), 1e-15);
}

TEST_F(MottTest, BelowTheFittedVelocityTheSpinTermStaysExact) {
  for (int z = 1; z <= 100; ++z) mttbjk.bmnbjk(z) = 0.5;
  const double beta = 0.2;
  EXPECT_NEAR(tsdmtc(0, 0.005, 0.01, beta, 7, true, true), -beta * beta * 0.5, 1e-15);
  EXPECT_NEAR(emottc(beta, 1.0, 7, true, true), 1 - beta * beta, 1e-15);
}

TEST_F(MottTest, TransferAboveTheMaximumStops) {
  EXPECT_THROW(tsdmtc(0, 0.0101, 0.01, 0.5, 6, true, true), rt::Stop);
  EXPECT_THROW(sgdmtc(0.001, 0.0101, 0.01, 0.5, 6, true, true), rt::Stop);
  EXPECT_NO_THROW(tsdmtc(0, 0.01 * (1 + 5e-16), 0.01, 0.5, 6, true, true));
}

} // namespace
} // namespace voran
