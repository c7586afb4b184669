// Inverse cross sections of nucleon emission: the empirical high-energy formula and its light-
// element factors, the neutron fit joined to its low-energy form, the proton barrier, the switch
// between fit and formula at 0.1 GeV, and hydrogen for a bare charge.
#include <gtest/gtest.h>

#include <cmath>

#include "cascade/exciton.hpp"
#include "records/isotop.hpp"
#include "records/xsepar.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class InverseXsec : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
  }
  // Square of the radius correction of the fits of element z for mass number a.
  static double g2(int z, double a) {
    const double g = std::cbrt(a / std::max(isotop.amssst(z), 2.0141017880388152));
    return g * g;
  }
  // The proton fit as the nuclear data file's parameters give it.
  static double proton_fit(int z, double a, double e) {
    const Xsepar& p = xsepar;
    const double x = 10 * e, xc = p.zzpxse(z) / std::sqrt(g2(z, a));
    double poly = 1, xp = 1;
    const double c[5] = {p.bbpxse(z), p.ccpxse(z), p.ddpxse(z), p.eepxse(z), p.ffpxse(z)};
    for (double k : c) poly += k * (xp *= x);
    return p.aapxse(z) * (x - xc) / x * poly * g2(z, a);
  }
  test::Saved<Negxse> ng_{negxse};
};

TEST_F(InverseXsec, EmpiricalFormulaAndItsLightElementFactors) {
  // A charge without a factor gives the general formula.
  for (double e : {20.0, 75.0, 500.0, 3000.0}) {
    const double a = 9.0;
    double want = 45 * std::pow(a, 0.7) * (1 + 0.016 * std::sin(5.3 - 2.63 * std::log(a)));
    if (e < 2000) want *= 1 - 0.62 * std::sin(10.9 / std::pow(e, 0.28)) / std::exp(e / 200);
    EXPECT_NEAR(sitsao(e, 3, a), want, 1e-12 * want) << e;
    EXPECT_NEAR(sitsao(e, 2, a), 0.8 * want, 1e-12 * want) << e;
  }
  EXPECT_NEAR(sitsao(75.0, 4, 9.0) / sitsao(75.0, 3, 9.0), 1 + 0.75 / std::exp(1.0), 1e-14);
}

TEST_F(InverseXsec, NeutronFitJoinsItsLowEnergyForm) {
  struct Case {
    int z, a;
    double beta;
  };
  for (const Case c : {Case{82, 207, 2e-4}, Case{26, 55, 5e-4}, Case{8, 15, 1e-3}}) {
    SCOPED_TRACE(c.z);
    const double zs = isotop.zstlin(1, c.a);
    const double eee = std::max(0.015 * (1 + 0.0001 * zs * zs), 0.2 * xsepar.zznxse(c.z));
    const double below = xinneu(eee * (1 - 1e-10), c.z, c.a, 0, c.beta);
    const double above = xinneu(eee * (1 + 1e-10), c.z, c.a, 0, c.beta);
    ASSERT_GT(above, 0);
    EXPECT_NEAR(below, above, 1e-7 * above);
    // Below the matching energy the cross section follows 1 + beta/e.
    const double e1 = 0.3 * eee, e2 = 0.05 * eee;
    EXPECT_NEAR(xinneu(e1, c.z, c.a, 0, c.beta) / (1 + c.beta / e1),
                xinneu(e2, c.z, c.a, 0, c.beta) / (1 + c.beta / e2), 1e-12 * above);
  }
}

TEST_F(InverseXsec, ProtonBelowTheBarrierGetsNothingAndLeavesTheFit) {
  const int z = 82;
  const double a = 207;
  const double xc = xsepar.zzpxse(z) / std::sqrt(g2(z, a)); // barrier in units of 100 MeV
  ASSERT_GT(xc, 0.01);
  const double e = 0.5 * xc / 10;
  negxse.xseneg = 0;
  EXPECT_EQ(xinpro(e, z, a, 0, 0), 0.0);
  const double fit = proton_fit(z, a, e);
  ASSERT_LT(fit, 0);
  EXPECT_NEAR(negxse.xseneg, fit, 1e-12 * std::fabs(fit));
  // Above it the fit itself.
  const double e2 = 2 * xc / 10;
  EXPECT_NEAR(xinpro(e2, z, a, 0, 0), proton_fit(z, a, e2), 1e-12 * proton_fit(z, a, e2));
  // A given barrier replaces the fitted one.
  EXPECT_EQ(xinpro(0.009, z, a, 0, 0.01), 0.0);
  EXPECT_GT(xinpro(0.011, z, a, 0, 0.01), 0.0);
}

TEST_F(InverseXsec, FitUpToTenthOfGevThenTheFormula) {
  const int z = 26;
  const double a = 55;
  EXPECT_NEAR(xinpro(0.1, z, a, 0, 0), proton_fit(z, a, 0.1), 1e-12 * proton_fit(z, a, 0.1));
  EXPECT_NE(xinpro(0.1, z, a, 0, 0), sitsao(100, z, a));
  const double e = 0.1 + 1e-12;
  EXPECT_EQ(xinpro(e, z, a, 0, 0), sitsao(1000 * e, z, a));
  EXPECT_EQ(xinneu(e, z, a, 0, 1e-3), sitsao(1000 * e, z, a));
  // A bare charge 0 takes the parameters of hydrogen.
  EXPECT_EQ(xinneu(0.05, 0, 1, 0, 0), xinneu(0.05, 1, 1, 0, 0));
  EXPECT_EQ(xinneu(0.2, 0, 1, 0, 0), sitsao(200, 1, 1));
}

} // namespace
} // namespace voran
