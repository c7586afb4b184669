// Analytic stopping power: agreement with the ICRU 49 tables in water, the momentum and
// energy forms, the cut, the velocity floor, the two mean excitation energies, the density
// effect, elements beyond uranium, the Mott term of ions, electrons and positrons.
#include "dedx/analytic_stopping.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "dedx/low_energy_stopping.hpp"
#include "dedx/stopping_support.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using stopping_point::Point;

class AnalyticStoppingTest : public test::StoppingTest {};

TEST_F(AnalyticStoppingTest, WaterAgreesWithTheIcruTables) {
  dpdxcm.lncddx = false; // electronic stopping, as tabulated
  struct Case {
    int ij;
    double mev, want; // MeV cm2/g
    double tol;
  } cases[] = {
      {1, 0.1, 814.5, 0.005}, {1, 0.5, 412.8, 0.005}, {1, 1.0, 260.6, 0.005},
      {1, 2.0, 158.5, 0.005}, {1, 10.0, 45.67, 0.01}, {1, 100.0, 7.289, 0.01},
      {-6, 1.0, 2190, 0.01},  {-6, 5.0, 884.8, 0.01}, {-6, 10.0, 534, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ij << " at " << c.mev << " MeV");
    const double s = -1000 * dpdxio(c.ij, 0.001 * c.mev, kWater, true);
    EXPECT_NEAR(s / c.want, 1.0, c.tol);
  }
}

TEST_F(AnalyticStoppingTest, MomentumFormCutAndFloor) {
  for (int ij : {1, 10, -6, 13}) {
    for (int m : {kWater, kAl, kHeavy}) {
      SCOPED_TRACE(testing::Message() << ij << " in " << m);
      const double p = 0.37, e = std::hypot(p, paprop.am(ij));
      const double de = dpdxio(ij, kinetic(ij, p), m, true);
      EXPECT_NEAR(dpdxio(ij, p, m, false), de * e / p, 1e-13 * std::fabs(de * e / p));
      // A cut above the largest transfer changes nothing; below it the loss is smaller.
      EXPECT_EQ(dpdxre(ij, p, 1.0, m, false), dpdxio(ij, p, m, false));
      const double cut = dpdxre(ij, p, 1e-6, m, false);
      EXPECT_LT(cut, 0.0);
      EXPECT_GT(cut, dpdxio(ij, p, m, false));
    }
  }
  // Below the velocity floor dE/dx is proportional to the momentum: beta 0.001 for singly
  // charged particles, 0.000707 for ions (which are then scaled from beta 0.001).
  dpdxcm.lncddx = false;
  auto de = [](int ij, double beta) {
    const double p = beta * paprop.am(ij); // beta gamma = beta here
    return dpdxio(ij, kinetic(ij, p), kAl, true);
  };
  EXPECT_NEAR(de(1, 0.0008) / de(1, 0.0004), 2.0, 1e-6);
  EXPECT_NEAR(de(1, 0.000999999) / de(1, 0.001), 1.0, 1e-5);
  EXPECT_NEAR(de(-6, 0.0006) / de(-6, 0.0003), 2.0, 1e-6);
  EXPECT_NEAR(de(-6, 0.0007071) / de(-6, 0.0006), 0.0007071 / 0.0006, 1e-6);
  EXPECT_GT(std::fabs(de(-6, 0.0009) / de(-6, 0.0006) - 1.5), 0.01); // not floored
}

TEST_F(AnalyticStoppingTest, MeanExcitationEnergyPassesToTheMaterialsValue) {
  // Aluminium: I_t = 162 eV of the low-energy table, I_p = 166 eV. Fast particles end with
  // I_p (the small correction aside); a material with equal values has no blend.
  const double fast = dpdxio(1, 30.0, kAl, false);
  dpdxcm.aviont(kAl) = 166.0;
  EXPECT_NEAR(dpdxio(1, 30.0, kAl, false) / fast, 1.0, 2e-4);
  dpdxcm.aviont(kAl) = 1021998.12 / 6309;
  // Slow: only the table's own value counts.
  const double slow = dpdxio(1, 0.02, kAl, false);
  dpdxcm.avionp(kAl) = dpdxcm.aviont(kAl);
  EXPECT_NEAR(dpdxio(1, 0.02, kAl, false) / slow, 1.0, 1e-12);
}

TEST_F(AnalyticStoppingTest, DensityEffect) {
  Point pt;
  // Water (an insulator) just below X0: no density effect; aluminium (a conductor): delta0.
  const double m = paprop.am(1);
  const double p = m * std::pow(10.0, 0.24 - 1e-9);
  stopping_point::evaluate(1, kWater, p, std::hypot(p, m), kinetic(1, p), 1e30, false, pt);
  EXPECT_EQ(pt.delta, 0.0);
  const double pa = m * std::pow(10.0, 0.1708 - 0.5);
  stopping_point::evaluate(1, kAl, pa, std::hypot(pa, m), kinetic(1, pa), 1e30, false, pt);
  EXPECT_NEAR(pt.delta, 0.12 * 0.1, 1e-12);
  // Far above X1: 2 ln10 x - C.
  const double ph = m * 1e4;
  stopping_point::evaluate(1, kAl, ph, std::hypot(ph, m), kinetic(1, ph), 1e30, false, pt);
  EXPECT_NEAR(pt.delta, 4.605170185988091 * 4 - 4.2395, 1e-12);
  // Inconsistent parameters: a large negative density effect stops the evaluation, the
  // tabulation reports it and goes on with 0.
  dpdxcm.ccster(kAl) = -20;
  EXPECT_THROW(dpdxio(1, ph, kAl, false), rt::Stop);
  stopping_point::evaluate(1, kAl, ph, std::hypot(ph, m), kinetic(1, ph), 1e30, true, pt);
  EXPECT_EQ(pt.delta, 0.0);
}

TEST_F(AnalyticStoppingTest, ElementsBeyondUraniumContinueTheTable) {
  // Up to Z = 92 the low-energy table's own I is used, above it the material's.
  for (double p : {0.05, 0.2, 1.0, 10.0}) {
    SCOPED_TRACE(p);
    qvzmat.ztar(kHeavy) = 92.4; // rounds to 92: the table
    dpdxcm.aviont(kHeavy) = zgipot(92);
    const double s92 = dpdxio(1, p, kHeavy, false);
    qvzmat.ztar(kHeavy) = 92.6; // rounds to 93: interpolated from Z = 91 and 92
    dpdxcm.aviont(kHeavy) = 890;
    const double s93 = dpdxio(1, p, kHeavy, false);
    EXPECT_NEAR(s93 / s92, 1.0, 0.04);
  }
  // Very slow: below eta^2 = 2e-4 the correction is carried down so that the stopping is
  // proportional to the velocity (dE/dx at half the momentum is half, without the nuclear,
  // Barkas and Bloch terms).
  qvzmat.ztar(kHeavy) = 95;
  dpdxcm.lncddx = dpdxcm.lzl1bk = dpdxcm.lz2l2b = false;
  const double s1 = dpdxio(1, kinetic(1, 0.01), kHeavy, true);
  const double s2 = dpdxio(1, kinetic(1, 0.005), kHeavy, true);
  EXPECT_LT(s1, 0.0);
  EXPECT_NEAR(s2 / s1, 0.5, 1e-3);
}

TEST_F(AnalyticStoppingTest, MottTermOfIonsWithThePureSpinFactorIsTheSpinTerm) {
  const int a = 12, z = 6; // carbon 12 held in the generic ion slot
  paprop.am(-2) = 11.17486;
  paprop.ichrge(-2) = z;
  paprop.ibarch(-2) = a;
  paprop.jspinp(-2) = 0;
  for (double p : {0.5, 5.0, 50.0}) {
    dpdxcm.lhmott = true;
    const double mott = dpdxre(-2, p, 1e-3, kAl, false);
    dpdxcm.lhmott = false;
    const double plain = dpdxre(-2, p, 1e-3, kAl, false);
    EXPECT_NEAR(mott / plain, 1.0, 1e-12) << p;
  }
}

TEST_F(AnalyticStoppingTest, IonsCarryTheProtonsShellCorrectionAtTheSameVelocity) {
  // The shell correction belongs to the target's electrons at a given velocity: carried from
  // the alpha reference to an ion it must be the proton's at the same beta gamma, to the fit
  // accuracy of the tables (0.1 to 0.2 % of the stopping number, 0.02). Then 12C loses 36 times
  // the proton's energy per unit length up to its own Barkas, Bloch and Mott terms. From 2.5
  // to 93 MeV/u the alpha correction comes from the alpha table's high-energy form, above
  // that from its value at eta^2 = 0.2.
  paprop.am(-2) = 11.17486;
  paprop.ichrge(-2) = 6;
  paprop.ibarch(-2) = 12;
  paprop.jspinp(-2) = 0;
  dpdxcm.lhmott = true;
  auto at = [](int ij, double eta2) {
    const double m = paprop.am(ij), p = m * std::sqrt(eta2), e = std::hypot(p, m);
    Point pt;
    stopping_point::evaluate(ij, kWater, p, e, e - m, 1e30, false, pt);
    return pt;
  };
  for (double mevu : {10.0, 20.0, 50.0, 100.0, 200.0, 400.0}) {
    SCOPED_TRACE(testing::Message() << mevu << " MeV/u");
    const double g = 1 + mevu / 931.494, eta2 = g * g - 1;
    const Point pr = at(1, eta2), al = at(-6, eta2), c12 = at(-2, eta2);
    EXPECT_NEAR(al.c, pr.c, 0.02);
    EXPECT_NEAR(c12.c, pr.c, 0.02);
    if (mevu < 50) continue; // the carbon ion is bare from here on
    const double higher = 2 * (c12.l1 - 6 * pr.l1) + 2 * (c12.l2 - 36 * pr.l2) + (c12.fu - pr.fu);
    EXPECT_NEAR(c12.su / (36 * pr.su), 1 + higher / (pr.fu - pr.c - pr.delta), 2e-3);
  }
}

TEST_F(AnalyticStoppingTest, ElectronsAndPositrons) {
  // Collision stopping of 1 MeV electrons in water, about 1.85 MeV cm2/g; positrons lose a
  // little less at this energy.
  const double e = -1000 * dpdxio(3, 0.001, kWater, true);
  EXPECT_NEAR(e, 1.85, 0.04);
  const double pos = -1000 * dpdxio(4, 0.001, kWater, true);
  EXPECT_NEAR(pos / e, 1.0, 0.05);
  EXPECT_GT(dpdxre(3, 0.001, 1e-5, kWater, true), dpdxio(3, 0.001, kWater, true));
}

} // namespace
} // namespace voran
