// Mott factor of the knock-on spectrum and its integrals: the pure spin term, closed forms
// against quadrature for a general coefficient set, the renormalisation grid, the velocity
// floor and cap, and the interval checks; the tables of the nuclear data file against the
// first-order formula, the fit's own heavy-element check and its source coefficients, the
// majorant of the largest factor, and the check of the initialisation.
#include "dedx/mott.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "records/dpdxcm.hpp"
#include "records/mttbjk.hpp"
#include "runtime/stop.hpp"
#include "support/mott_spin.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

class MottTest : public ::testing::Test {
protected:
  Saved<Mttbjk> s1{mttbjk};
  void SetUp() override { test::fill_pure_spin_mott(); }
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

TEST_F(MottTest, AKeptSetUpServesOnlyItsOwnKeyAndTables) {
  // General factors for charges 40 and 41 (different tables); the coefficients of a key set up
  // right after another key are those of the tables themselves.
  Saved<Dpdxcm> s2{dpdxcm};
  for (int z : {40, 41})
    for (int j = 0; j <= 4; ++j)
      for (int k = 1; k <= 6; ++k)
        mttbjk.bjkmtt(j, k, z) = 0.1 * (j + 1) / (k * k) - 0.03 * k + 0.01 * (z - 40) * k;
  for (int i = 1; i <= 40; ++i)
    for (int j = 1; j <= 4; ++j) mttbjk.rnrmtt(j, i, 40) = 0.01 * j * std::sin(0.3 * i);
  using Coefficients = std::array<double, 5>;
  const auto read = [] {
    Coefficients a;
    for (int j = 0; j <= 4; ++j) a[j] = mttbjk.acfbjk(j);
    return a;
  };
  const auto fresh = [&](double beta, int z, bool lrnorm) {
    emottc(0.3, 0.5, 7, !lrnorm, true);
    emottc(beta, 0.5, z, lrnorm, true);
    return read();
  };
  const double beta = 0.61;
  struct Key {
    double beta;
    int z;
    bool lrnorm;
  };
  for (const Key& k : {Key{beta, 40, true}, Key{std::nextafter(beta, 1.0), 40, true},
                       Key{beta, 41, true}, Key{beta, 40, false}}) {
    SCOPED_TRACE(testing::Message() << k.beta << " " << k.z << " " << k.lrnorm);
    const Coefficients want = fresh(k.beta, k.z, k.lrnorm);
    fresh(beta, 40, true);
    emottc(k.beta, 0.5, k.z, k.lrnorm, true);
    EXPECT_EQ(read(), want);
  }
  // Coefficients written over by someone else are set up again.
  const Coefficients want = fresh(beta, 40, true);
  for (int j = 0; j <= 4; ++j) mttbjk.acfbjk(j) = 0;
  emottc(beta, 0.5, 40, true, true);
  EXPECT_EQ(read(), want);
  // Tables changed in place, then checked again: the new tables' coefficients.
  dpdxcm.lhmott = false;
  mttbjk.bjkmtt(1, 1, 40) += 0.5;
  mttini();
  emottc(beta, 0.5, 40, true, true);
  EXPECT_NEAR(mttbjk.acfbjk(1), want[1] + 0.5, 1e-12);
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

// The tables the nuclear data file carries: the fit of the Mott-to-Rutherford ratio of electrons
// on a bare nucleus, with the forward value renormalised to 1.
class MottTableTest : public ::testing::Test {
protected:
  Saved<Mttbjk> s1{mttbjk};
  Saved<Dpdxcm> s2{dpdxcm};
  void SetUp() override {
    test::load_nuclear_data();
    mttbjk = test::nuclear_snapshot()->mttbjk_;
  }
  static double mckinley_feshbach(int z, double beta, double x) {
    return 1 - beta * beta * x * x + kPi * kAlpha * z * beta * x * (1 - x);
  }
  static constexpr double kPi = 3.141592653589793;
  static constexpr double kAlpha = 1 / 137.035999;
};

TEST_F(MottTableTest, LightNucleiFollowTheFirstOrderFormula) {
  // Z = 1: the first-order (McKinley-Feshbach) ratio is exact to 1e-4; Z = 6 to 0.5 % (the
  // second order in alpha Z, missing from the formula, raises the ratio by 0.3-0.46 %).
  struct Case {
    int z;
    double tol;
    bool relative;
  };
  for (const Case c : {Case{1, 1e-4, false}, Case{6, 5e-3, true}}) {
    for (double beta : {0.3, 0.7, 0.99}) {
      for (double deg : {90.0, 179.8}) {
        SCOPED_TRACE(testing::Message() << c.z << " " << beta << " " << deg);
        const double x = std::sin(0.5 * deg * kPi / 180);
        const double want = mckinley_feshbach(c.z, beta, x);
        EXPECT_NEAR(emottc(beta, x, c.z, true, true), want, c.relative ? c.tol * want : c.tol);
      }
    }
  }
}

TEST_F(MottTableTest, GoldKeepsTheLargeBackwardEnhancement) {
  // Z = 79 at beta = 0.7, far from the first-order formula: R = 1.761 at 90 degrees and 1.365
  // at 179.8 degrees (the fit's own check), against 1.26 and 0.53 of the first order.
  const double beta = 0.7;
  EXPECT_NEAR(emottc(beta, std::sin(0.25 * kPi), 79, true, true), 1.7610, 1e-3);
  EXPECT_NEAR(emottc(beta, std::sin(0.5 * 179.8 * kPi / 180), 79, true, true), 1.3652, 1e-3);
  // Forward the factor is exactly 1, and a positron-like sign does not enter: R(0) = a0.
  EXPECT_EQ(emottc(beta, 0.0, 79, true, true), 1.0);
}

TEST_F(MottTableTest, CoefficientsReproduceTheSourcePolynomials) {
  // Source rows c0..c5 of a_j = sum c_k (beta - 0.7181228)^k; the table holds them re-expanded
  // about 0.7181287. Charges above the fit (93..100) take the row of 92.
  struct Row {
    int z;
    double c[5][6];
  };
  static const Row rows[] = {
      {13,
       {{0.999995, -4.03407e-08, 1.86047e-05, 6.85201e-05, -0.000214503, -0.000522528},
        {0.155704, 0.218048, 0.0888994, 0.124878, -0.951331, -1.26824},
        {-0.314244, -0.857322, -0.86719, -0.575787, 3.78571, 5.87052},
        {-0.0555526, -0.0186861, 0.35886, 0.581094, -3.67623, -5.908},
        {0.0146269, -0.000979742, -0.106652, -0.171226, 1.06737, 1.71918}}},
      {79,
       {{1.00043, -0.00106114, -0.0047734, 0.0125001, 0.0240713, -0.0165728},
        {-0.380207, 0.940778, 11.3464, -3.34423, -68.9259, -50.0549},
        {3.07493, 4.26732, -50.6567, -14.7102, 367.721, 345.521},
        {-2.0297, -4.13334, 61.0696, 40.2298, -499.399, -535.495},
        {0.106694, -0.480932, -22.8393, -20.0106, 195.512, 227.574}}},
      {92,
       {{1.00087, 0.000142049, -0.0213455, -0.00761031, 0.161591, 0.172814},
        {-0.46392, -0.958725, 21.1056, 21.6134, -165.402, -206.974},
        {1.841, 9.68106, -78.1727, -122.145, 717.614, 974.218},
        {0.952222, -4.13715, 86.3446, 165.515, -869.054, -1253.78},
        {-1.22395, -2.83024, -30.9548, -63.6564, 315.887, 476.849}}},
  };
  for (const Row& r : rows) {
    for (int z : {r.z, r.z == 92 ? 100 : r.z}) {
      for (double beta : {0.3, 0.55, 0.7181228, 0.9, 0.997}) {
        SCOPED_TRACE(testing::Message() << z << " " << beta);
        ASSERT_LE(mttbjk.bmnbjk(z), beta);
        emottc(beta, 0.5, z, false, true);
        const double e = beta - 0.7181228;
        for (int j = 0; j <= 4; ++j) {
          double want = 0, ek = 1;
          for (int k = 0; k <= 5; ++k, ek *= e) want += r.c[j][k] * ek;
          EXPECT_NEAR(mttbjk.acfbjk(j), want, 1e-12 * (1 + std::abs(want))) << "a" << j;
        }
      }
    }
  }
}

TEST_F(MottTableTest, LargestFactorBoundsTheFactorBetweenGridPoints) {
  // The delta-ray samplers take 1.05 times the factor interpolated on the grid as their
  // majorant: it must hold at every velocity and angle, also below the velocity floor.
  for (int z = 1; z <= 100; ++z) {
    ASSERT_GE(mttbjk.bmnbjk(z), 0.024925 * (1 - 1e-12)) << z;
    // Grid points, midpoints, and two velocities below the grid.
    for (int n = -2; n <= 79; ++n) {
      const double beta = n > 0 ? 0.0124625 * (n + 1) : 0.006 * (n + 3);
      const double x = std::max(mttbjk.bmnbjk(z), std::min(beta, 0.997)) / 0.024925;
      const int i = std::clamp(static_cast<int>(x), 1, 39);
      const double w = x - i;
      const double f = (1 - w) * mttbjk.cmttmx(i, z) + w * mttbjk.cmttmx(i + 1, z);
      double rmax = 0;
      for (int m = 0; m <= 200; ++m)
        rmax = std::max(rmax, emottc(beta, 0.005 * m, z, true, m == 0));
      ASSERT_LE(rmax, 1.05 * f) << z << " " << beta;
      // On a grid point inside the fit the tabulated value is the largest factor itself.
      if (n % 2 == 1 && beta >= mttbjk.bmnbjk(z)) {
        EXPECT_NEAR(rmax, f, 1e-4 * f) << z << " " << beta;
      }
    }
  }
}

TEST_F(MottTableTest, InitialisationStopsOnEmptyTablesWhenTheCorrectionIsOn) {
  dpdxcm.lhmott = true;
  EXPECT_NO_THROW(mttini());
  mttbjk.cmttmx(17, 64) = 0.5;
  EXPECT_THROW(mttini(), rt::Stop);
  mttbjk = Mttbjk{};
  EXPECT_THROW(mttini(), rt::Stop);
  dpdxcm.lhmott = false;
  EXPECT_NO_THROW(mttini());
}

} // namespace
} // namespace voran
