#include "numerics/lorentz.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// A proton-like particle (m = 0.938) boosted by eta = (0.3, -0.4, 0.6), gamma = sqrt(1 + eta^2);
// references from mpmath in 40 digits.
struct BoostCase {
  bool lintr;
  double px, py, pz, e, p;
};
constexpr double kEta[3] = {0.3, -0.4, 0.6};
constexpr double kGam = 1.2688577540449520;
constexpr double kIn[4] = {0.1, 0.2, -0.3, 1.0098732593746603};
constexpr BoostCase kBoosts[] = {
    {true, 0.37255019907616582, -0.16340026543488776, 0.24510039815233165, 1.0513855157601868,
     0.47493947272290820},
    {false, -0.23337375654863038, 0.64449834206484051, -0.96674751309726076, 1.5113855157601868,
     1.1850916324275039},
};

TEST(Lorntz, BoostsBothWaysMatchReference) {
  for (const auto& c : kBoosts) {
    double po, px, py, pz, e;
    lorntz(kGam, kEta[0], kEta[1], kEta[2], kIn[0], kIn[1], kIn[2], kIn[3], po, px, py, pz, e,
           c.lintr);
    const double tol = 1e-14;
    EXPECT_NEAR(px, c.px, tol) << c.lintr;
    EXPECT_NEAR(py, c.py, tol) << c.lintr;
    EXPECT_NEAR(pz, c.pz, tol) << c.lintr;
    EXPECT_NEAR(e, c.e, tol) << c.lintr;
    EXPECT_NEAR(po, c.p, tol) << c.lintr;
    // The invariant mass is kept.
    EXPECT_NEAR(e * e - po * po, 0.938 * 0.938, 1e-14);
  }
}

TEST(Lorntz, ParticleAtRestAndBackAgainInPlace) {
  const double m = 1.875;
  double po, px = 0.0, py = 0.0, pz = 0.0, e = m;
  // Outputs in the same storage as the inputs.
  lorntz(kGam, kEta[0], kEta[1], kEta[2], px, py, pz, e, po, px, py, pz, e, true);
  EXPECT_NEAR(px, m * kEta[0], 1e-15);
  EXPECT_NEAR(py, m * kEta[1], 1e-15);
  EXPECT_NEAR(pz, m * kEta[2], 1e-15);
  EXPECT_NEAR(e, m * kGam, 1e-15);
  lorntz(kGam, kEta[0], kEta[1], kEta[2], px, py, pz, e, po, px, py, pz, e, false);
  EXPECT_NEAR(px, 0.0, 1e-15);
  EXPECT_NEAR(py, 0.0, 1e-15);
  EXPECT_NEAR(pz, 0.0, 1e-15);
  EXPECT_NEAR(e, m, 1e-15);
  EXPECT_NEAR(po, 0.0, 2e-15);
}

TEST(Lorntz, MomentumComponentsAreClampedBeforeTheModulus) {
  double po, px, py, pz, e;
  lorntz(1.0, 0.0, 0.0, 0.0, 1e31, -1e31, 3.0, 2e31, po, px, py, pz, e, true);
  EXPECT_EQ(px, 1e30);
  EXPECT_EQ(py, -1e30);
  EXPECT_EQ(pz, 3.0);
  EXPECT_EQ(e, 2e31);
  EXPECT_DOUBLE_EQ(po, std::sqrt(2.0) * 1e30);
  // A component that is not a number counts as below the range (here the NaN reaches every
  // component through eta.p).
  lorntz(1.0, 0.0, 0.0, 0.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 1.0, po, px, py,
         pz, e, false);
  EXPECT_EQ(px, -1e30);
  EXPECT_EQ(py, -1e30);
  EXPECT_EQ(pz, -1e30);
  EXPECT_DOUBLE_EQ(po, std::sqrt(3.0) * 1e30);
}

TEST(LorentzSystem, BoostsFromTheSystemFourMomentum) {
  // The system p = M (eta, gamma) gives the same boost as lorntz with (gamma, eta).
  const double m = 2.5;
  const double sys[4] = {m * kEta[0], m * kEta[1], m * kEta[2], m * kGam};
  double out[4];
  lrnitr(sys, kIn, out);
  EXPECT_NEAR(out[0], kBoosts[0].px, 1e-14);
  EXPECT_NEAR(out[1], kBoosts[0].py, 1e-14);
  EXPECT_NEAR(out[2], kBoosts[0].pz, 1e-14);
  EXPECT_NEAR(out[3], kBoosts[0].e, 1e-14);
  lrndtr(sys, kIn, out);
  EXPECT_NEAR(out[0], kBoosts[1].px, 1e-14);
  EXPECT_NEAR(out[1], kBoosts[1].py, 1e-14);
  EXPECT_NEAR(out[2], kBoosts[1].pz, 1e-14);
  EXPECT_NEAR(out[3], kBoosts[1].e, 1e-14);
}

TEST(LorentzSystem, SystemItselfGoesToRestAndBackInPlace) {
  const double p[4] = {3.0, -4.0, 12.0, 13.5}; // M^2 = 13.5^2 - 169 = 13.25
  const double mass = std::sqrt(13.25);
  double q[4] = {p[0], p[1], p[2], p[3]};
  lrndtr(p, q, q);
  EXPECT_NEAR(q[0], 0.0, 1e-13);
  EXPECT_NEAR(q[1], 0.0, 1e-13);
  EXPECT_NEAR(q[2], 0.0, 1e-13);
  EXPECT_NEAR(q[3], mass, 1e-13);
  double r[4] = {0.0, 0.0, 0.0, mass};
  lrnitr(p, r, r);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], p[i], 1e-13) << i;
}

class LorentzStops : public test::TempDirTest {};

TEST_F(LorentzStops, SystemWithoutRestFrame) {
  const double light[4] = {0.0, 0.0, 5.0, 5.0};
  const double pin[4] = {0.0, 0.0, 0.0, 1.0};
  double out[4];
  EXPECT_THROW(lrnitr(light, pin, out), rt::Stop);
  EXPECT_THROW(lrndtr(light, pin, out), rt::Stop);
}

TEST(Ttrans, DeflectionsAboutTheZAxisAndWithoutDeflection) {
  const double th = 0.7, ph = 2.1;
  const double cde = std::cos(th), sde = std::sin(th), sfe = std::sin(ph), cfe = std::cos(ph);
  struct Case {
    double zo, x, y, z;
  };
  const Case cases[] = {{1.0, sde * cfe, sde * sfe, cde}, {-1.0, sde * cfe, sde * sfe, -cde}};
  for (const auto& c : cases) {
    double x, y, z;
    ttrans(0.0, 0.0, c.zo, cde, sde, sfe, cfe, x, y, z);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(z, c.z);
  }
  const double dirs[][3] = {{0.36, -0.48, 0.8}, {1.0, 0.0, 0.0}, {0.0, 0.6, -0.8}};
  for (const auto& d : dirs) {
    double x, y, z;
    ttrans(d[0], d[1], d[2], 1.0, 0.0, sfe, cfe, x, y, z);
    EXPECT_NEAR(x, d[0], 1e-16);
    EXPECT_NEAR(y, d[1], 1e-16);
    EXPECT_NEAR(z, d[2], 1e-16);
  }
}

TEST(Ttrans, GeneralDirectionMatchesRotatedBasis) {
  // Reference: sin(th) cos(ph) e_theta + sin(th) sin(ph) e_phi + cos(th) e_r about the old
  // direction, from mpmath in 40 digits.
  const double cde = 0.76484218728448843, sde = 0.64421768723769105;
  const double sfe = 0.86320936664887377, cfe = -0.50484610459985745;
  double x, y, z;
  ttrans(0.36, -0.48, 0.8, cde, sde, sfe, cfe, x, y, z);
  EXPECT_NEAR(x, 0.56410820169016221, 1e-15);
  EXPECT_NEAR(y, 0.17468030072053297, 1e-15);
  EXPECT_NEAR(z, 0.80701222377735732, 1e-15);
  EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1e-15);
  EXPECT_NEAR(x * 0.36 - y * 0.48 + z * 0.8, cde, 1e-15);
  double xt, yt, zt;
  trans(0.36, -0.48, 0.8, 0.7, sfe, cfe, xt, yt, zt);
  EXPECT_NEAR(xt, x, 1e-15);
  EXPECT_NEAR(yt, y, 1e-15);
  EXPECT_NEAR(zt, z, 1e-15);
}

TEST(Trans, RightAngleDeflectionIsPerpendicular) {
  for (double ph : {0.0, 0.4, 1.9, 3.3, 5.5}) {
    double x, y, z;
    trans(1.0, 0.0, 0.0, std::numbers::pi / 2, std::sin(ph), std::cos(ph), x, y, z);
    EXPECT_NEAR(x, 0.0, 1e-15) << ph;
    EXPECT_NEAR(y * y + z * z, 1.0, 1e-15) << ph;
  }
}

} // namespace
} // namespace voran
