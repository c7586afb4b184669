// The in-medium nucleon-nucleon elastic cross section, its density factor, the angle sampler
// with its isotropic share and the neutron-proton exchange probability.
#include <gtest/gtest.h>

#include <cmath>

#include "cascade/nn_inmedium.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/nnxinm.hpp"
#include "records/part.hpp"
#include "records/rm64cm.hpp"
#include "support/saved.hpp"

namespace voran::test {
namespace {

class NnInMedium : public ::testing::Test {
protected:
  Saved<Nnxinm> n_{nnxinm};
  Saved<Rm64cm> r_{rm64cm};
  void SetUp() override {
    reset_particle_tables();
    derive_particle_properties();
    shxini(1);
  }
  void TearDown() override { reset_particle_tables(); }
  static double pla(int kp, double e) { return std::sqrt(e * (e + 2 * part.am(kp))); }
};

TEST_F(NnInMedium, FreeLowEnergyValuesAndUnitFactor) {
  EXPECT_NEAR(sgnnim(1, 1, 0.01, pla(1, 0.01), 0.0, 0.0, false), 313.607, 5e-4);
  EXPECT_NEAR(sgnnim(8, 1, 0.01, pla(8, 0.01), 0.0, 0.0, false), 940.820, 5e-4);
  // Without a density model the densities do not matter and the factor is 1.
  for (double rho : {0.0, 0.05, 0.16, 0.3}) {
    nnxinm.fnnxim(1) = nnxinm.fnnxim(2) = -7;
    EXPECT_NEAR(sgnnim(1, 8, 0.15, pla(1, 0.15), rho, rho, false),
                sgnnim(1, 8, 0.15, pla(1, 0.15), 0, 0, false), 1e-12);
    EXPECT_EQ(nnxinm.fnnxim(2), 1.0);
    EXPECT_EQ(nnxinm.fnnxim(1), -7.0);
  }
  // From 0.5 GeV the free elastic value.
  EXPECT_DOUBLE_EQ(sgnnim(1, 1, 0.5, pla(1, 0.5), 0.1, 0.1, false), shpela(1, pla(1, 0.5)));
  EXPECT_DOUBLE_EQ(sgnnim(8, 1, 0.7, pla(8, 0.7), 0.1, 0.1, false), shpela(8, pla(8, 0.7)));
}

TEST_F(NnInMedium, DensityModelsReduceAndVanishAtZeroDensity) {
  for (int model : {1, 2, 3}) {
    nnxinm.innimf = model;
    for (int kt : {1, 8}) {
      const double s0 = sgnnim(1, kt, 0.2, pla(1, 0.2), 0, 0, false);
      EXPECT_NEAR(nnxinm.fnnxim(kt / 8 + 1), 1.0, 1e-12) << model;
      const double s = sgnnim(1, kt, 0.2, pla(1, 0.2), 0.08, 0.08, false);
      const double f = nnxinm.fnnxim(kt / 8 + 1);
      EXPECT_LT(f, 1.0) << model << " " << kt;
      EXPECT_GT(f, 0.0) << model << " " << kt;
      EXPECT_NEAR(s, s0 * f, 1e-9 * s0);
    }
  }
  // The pre-equilibrium calls follow their own switch.
  nnxinm.innimf = 2;
  nnxinm.nnnimf = 0;
  sgnnim(1, 1, 0.2, pla(1, 0.2), 0.08, 0.08, true);
  EXPECT_EQ(nnxinm.fnnxim(1), 1.0);
}

// With density factor 1/2 a quarter of the angles are isotropic, drawn with the same number;
// two protons never leave backward.
TEST_F(NnInMedium, IsotropicShareOfTheAngle) {
  nnxinm.fnnxim(1) = nnxinm.fnnxim(2) = 0.5;
  const int n = 20000;
  int iso = 0;
  for (int k = 0; k < n; ++k) {
    const Rm64cm g = rm64cm;
    const double r = flrndm();
    rm64cm = g;
    double c = 0, om = 0;
    const bool pp = k % 2 == 0;
    const double s = ssnnim(pp ? 1 : 8, 1, 0.1, pla(1, 0.1), c, om);
    EXPECT_NEAR(s * s + c * c, 1.0, 1e-12);
    EXPECT_NEAR(om, 1 - c, 1e-12);
    if (pp) { EXPECT_GE(c, 0.0); }
    if (r < 0.25) {
      ++iso;
      const double ci = 2 * r / 0.25 - 1;
      EXPECT_NEAR(c, pp ? std::fabs(ci) : ci, 1e-12);
    }
  }
  // Binomial(n, 1/4): four standard deviations.
  EXPECT_NEAR(iso, 0.25 * n, 4 * std::sqrt(n * 0.25 * 0.75));
}

TEST_F(NnInMedium, ExchangeProbability) {
  EXPECT_NEAR(prcxnp(8, 1.0, 0.01, 0.1), 0.5206782, 5e-8);
  EXPECT_NEAR(prcxnp(8, 1.0, 0.005, 0.1), 0.5206782, 5e-8);
  EXPECT_NEAR(prcxnp(8, 1.0, 8.505622499821092, 9.4), 0.0083180, 5e-8);
  EXPECT_NEAR(prcxnp(8, 1.0, 20.0, 0.1), 0.0083180, 5e-8);
  // A proton reads the table at its energy times m_n/m_p.
  const double e = 0.137;
  EXPECT_NEAR(prcxnp(1, 1.0, e, 0.5), prcxnp(8, 1.0, e * 0.93956563 / 0.93827231, 0.3), 1e-14);
  // Forward scattering keeps the charges, backward exchanges them.
  EXPECT_LT(prcxnp(8, 0.0, 1.0, 1.7), 1e-4);
  EXPECT_GT(prcxnp(8, 2.0, 1.0, 1.7), 1 - 1e-4);
  // Both peaks out of reach: an even choice.
  EXPECT_EQ(prcxnp(8, 1.0, 1.0, 100.0), 0.5);
}

} // namespace
} // namespace voran::test
