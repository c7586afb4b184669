// Barkas and Bloch terms: continuity and limits of the Bloch term, the Barkas function and its
// medium-dependent cut-off, hydrogen free and bound, compounds, and the charges of ions that
// carry electrons.
#include "dedx/higher_order.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "records/fheavy.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kAlpha = 0.00729735307917286;

class HigherOrderTest : public ::testing::Test {
protected:
  Saved<Paprop> s1{paprop};
  Saved<Qvzmat> s2{qvzmat};
  Saved<Qvzcmp> s3{qvzcmp};
  Saved<Fheavy> s4{fheavy};
  void SetUp() override {
    paprop.am(1) = 0.93827231;
    paprop.ichrge(1) = 1;
    paprop.am(-6) = 3.72738025692891;
    paprop.ichrge(-6) = 2;
    fheavy.amnhea(9) = 11.1749;
    fheavy.icheav(9) = 6;
  }
  // beta^2 at which the Bloch parameter y = z alpha/beta takes the value y (beta >> 2 alpha).
  static double beta2_for(double z, double y) { return std::pow(z * kAlpha / y, 2); }
};

TEST_F(HigherOrderTest, BlochTermJoinsItsSeriesAndItsLogarithmicLimit) {
  const double z = 80;
  for (double y : {0.9, 1.4}) {
    const double lo = blchl2(beta2_for(z, y * (1 - 1e-9)), z);
    const double hi = blchl2(beta2_for(z, y * (1 + 1e-9)), z);
    EXPECT_NEAR(lo, hi, 1e-8) << y;
  }
  // Small y: Bloch's series, -zeta(3) y^2 to leading order; large y: -gamma_E - ln y.
  const double b2 = 0.81;
  EXPECT_NEAR(blchl2(b2, 1.0) / (-1.2020569 * kAlpha * kAlpha / b2), 1.0, 2e-4);
  const double y = 3.0, zbig = 70;
  EXPECT_NEAR(blchl2(beta2_for(zbig, y), zbig) * zbig * zbig, -0.5772156649 - std::log(y), 1e-9);
  // Far below the velocity of the orbital electrons the term fades out.
  EXPECT_NEAR(blchl2(1e-8, 2.0), 0.0, 1e-6);
}

TEST_F(HigherOrderTest, FadingFactorIsOneExactlyFromBetaOf0225) {
  // The fading factor 1 - exp(-pi^2 a/4), a = beta/(2 alpha), is 1 in double once the
  // exponential is at most 2^-54 (half the spacing of the doubles just under 1): from
  // beta = 0.225 on, where the factor is taken as 1 without the exponential.
  const double half_gap = std::ldexp(1.0, -54);
  for (double beta = 0.225; beta < 1; beta += 0.0125) {
    const double x = std::exp(-2.4674011002723395 * (beta / (2 * kAlpha)));
    EXPECT_LT(x, half_gap) << beta;
    EXPECT_EQ(1 - x, 1.0) << beta;
  }
  // The Bloch term in its logarithmic limit is the fading factor times -gamma_E - ln y, below
  // and above that velocity (z = 70: y = z alpha/beta > 1.4 up to beta = 0.36).
  const double z = 70;
  for (double beta : {0.06, 0.1, 0.12, 0.15, 0.2, 0.2249, 0.225, 0.26, 0.3}) {
    const double b2 = beta * beta, b = std::sqrt(b2);
    const double f = 1 - std::exp(-2.4674011002723395 * (b / (2 * kAlpha)));
    const double y2 = z * z * (kAlpha * kAlpha / (b * b));
    EXPECT_DOUBLE_EQ(blchl2(b2, z) * z * z, f * (-0.5772156649015329 - 0.5 * std::log(y2))) << beta;
  }
}

TEST_F(HigherOrderTest, BarkasTermUsesTheCutOffOfTheMedium) {
  // Aluminium (b alpha = 0.010216) at the velocity where t = sqrt(Z) b alpha/beta = 1, a grid
  // point of the function: F = 10^0.230449; above 2 alpha the fading factor is 1 - e^(-pi^2 a/4).
  const int z = 13;
  const double beta = std::sqrt(13.0) * 0.010216294310842002;
  const double g = 1 / std::sqrt(1 - beta * beta);
  const double ekin = (g - 1) * paprop.am(1);
  const double a = beta / (2 * kAlpha);
  const double f = 1 - std::exp(-2.4674011002723395 * a);
  const double k = kAlpha / beta;
  EXPECT_NEAR(brksl1(1, ekin, -z, false), f * k * k * k * z * std::pow(10.0, 0.230449), 1e-12);
  // Free hydrogen has the smaller cut-off of the two; in a compound hydrogen is always bound.
  const double tp = 0.002;
  const double free = brksl1(1, tp, -1, false), bound = brksl1(1, tp, -1, true);
  EXPECT_NE(free, bound);
  // A water-like compound: hydrogen bound, weights by atom density.
  const int m = 30, mh = 31, mo = 32;
  qvzmat.icomp(m) = 100;
  qvzcmp.icompl(m) = 2;
  qvzcmp.matnum(100) = mh;
  qvzcmp.matnum(101) = mo;
  qvzcmp.aocmbc(100) = 0.0668;
  qvzcmp.aocmbc(101) = 0.0334;
  qvzmat.icomp(mh) = qvzmat.icomp(mo) = 0;
  qvzmat.ztar(mh) = 1;
  qvzmat.ztar(mo) = 8;
  const double want = (2 * bound + brksl1(1, tp, -8, true)) / 3;
  EXPECT_NEAR(brksl1(1, tp, m, false), want, 1e-14 * std::fabs(want));
  // An element material is its bare element; a heavy fragment takes its kind's mass.
  EXPECT_EQ(brksl1(1, tp, mh, false), free);
  // (per unit charge the term depends on the velocity only).
  const double ratio = fheavy.amnhea(9) / paprop.am(1);
  EXPECT_NEAR(brksl1(-9, ratio * tp, -6, false), brksl1(1, tp, -6, false), 1e-12);
  // Slow particles: no Barkas term.
  EXPECT_NEAR(brksl1(1, 1e-12, -6, false), 0.0, 1e-12);
}

TEST_F(HigherOrderTest, ChargesOfTheHigherOrderTermsFadeAsTheIonDressesUp) {
  double w1, w2, r1, r2;
  // A fast carbon fragment is bare: the charges come back unchanged.
  zxl1l2(-9, -6, 10.0, 6.0, 2.0, w1, w2, r1, r2);
  EXPECT_EQ(w1, 6.0);
  EXPECT_EQ(w2, 6.0);
  EXPECT_EQ(r1, 2.0);
  EXPECT_EQ(r2, 2.0);
  // A slow one carries electrons: its own terms would vanish, the bare reference's stay, and
  // the projectile takes the reference's magnitude with its own sign.
  zxl1l2(-9, -6, 0.01, 3.0, 2.0, w1, w2, r1, r2);
  EXPECT_EQ(r1, 2.0);
  EXPECT_EQ(w1, 2.0);
  EXPECT_EQ(w2, 2.0);
  zxl1l2(-9, -6, 0.01, -3.0, 2.0, w1, w2, r1, r2);
  EXPECT_EQ(w1, -2.0);
  // A partly dressed ion: damped by exp(-((1 - q/Z)/0.05)^2 / 2), cubed and squared.
  zxl1l2(1, 1, 0.5, 1.0, 0.95, w1, w2, r1, r2);
  const double r = std::exp(-0.5);
  EXPECT_NEAR(r1, r * r * r * 0.95, 1e-15);
  EXPECT_NEAR(r2, r * r * 0.95, 1e-15);
  EXPECT_EQ(fczshl(1, 1, 0.3, 5), 1.0);
}

} // namespace
} // namespace voran
