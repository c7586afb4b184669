#include "nuclear/nucleon_potential.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kS = 2; // the target nucleus slot

// The potential records with their initial values; the target slot is current and its shell
// description has a Fermi-level binding of 8 MeV, a 7 MeV binding of the actual nucleus and a
// Coulomb factor 0.8 below the Fermi level.
class NucleonPotential : public ::testing::Test {
protected:
  void SetUp() override {
    nucpot = Nucpot{};
    incpot = Incpot{};
    nucflg = Nucflg{};
    nucsft = Nucsft{};
    nucgeo = Nucgeo{};
    currpt.iptcur = kS;
    for (int k = 1; k <= 2; ++k) {
      nucsft.bnvpsf(k, kS) = 0.008;
      nucsft.v0cesf(k, kS) = -0.045;
      nucgeo.bnenrg(k, kS) = 0.007;
      nucpot.vpedge(k, kS) = -0.01;
    }
    nucsft.zbourd(kS) = 0.8;
    nucsft.v0ccou(kS) = 0.004;
  }
  Saved<Nucpot> np_{nucpot};
  Saved<Incpot> ip_{incpot};
  Saved<Nucflg> nf_{nucflg};
  Saved<Nucsft> ns_{nucsft};
  Saved<Nucgeo> ng_{nucgeo};
  Saved<Currpt> cp_{currpt};
};

TEST_F(NucleonPotential, InitialFormsAboveAndBelowTheFermiLevel) {
  // Exponential above the Fermi level (-0.1 + 1.1 exp(-E/0.16)), its linear continuation below.
  const struct {
    int k;
    double e, want;
  } cases[] = {
      {2, 0.16, -0.1 + 1.1 * std::exp(-1.0)}, // 0.30467...
      {2, -0.016, 1.11},
      {1, 0.16, -0.1 + 1.1 * std::exp(-1.0)},
      {1, 0.0, 1.0},
      {2, 0.5, -0.1 + 1.1 * std::exp(-0.5 / 0.16)},
      {2, -0.1, 1.0 + 1.1 * 0.1 / 0.16},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(fednuc(c.k, c.e, 0.03, 0.0), c.want, 1e-15) << c.k << " " << c.e;
  EXPECT_NEAR(fednuc(2, 0.16, 0.03, 0.0), 0.30467, 5e-6);
}

TEST_F(NucleonPotential, AtTheFermiLevelTheActualBindingIsRestored) {
  // Inside the edge at E = 0 the factor and the effective-mass weight are 1: the Fermi energy
  // comes back unchanged and the least-bound nucleon is bound by the actual nucleus's binding.
  for (int k = 1; k <= 2; ++k) {
    for (double rtmloc : {1.0, 0.7}) {
      const double ekfloc = 0.025, vcoul = k == 1 ? 0.006 : 0.0;
      EXPECT_NEAR(ekfrnc(k, 0.0, ekfloc, vcoul, rtmloc), ekfloc, 1e-15) << k;
      EXPECT_NEAR(vponuc(k, 0.0, ekfloc, vcoul, rtmloc), -ekfloc - 0.007, 1e-15) << k;
    }
  }
}

TEST_F(NucleonPotential, SwitchedOffSlotHasNoPotential) {
  nucflg.lpntrg() = true;
  EXPECT_EQ(vponuc(1, 0.05, 0.02, 0.005, 0.8), 0.0);
  EXPECT_EQ(ekfrnc(2, -0.01, 0.02, 0.0, 0.8), 0.0);
  // The projectile slot is unaffected.
  currpt.iptcur = 1;
  nucsft.bnvpsf(2, 1) = 0.008;
  EXPECT_NEAR(ekfrnc(2, 0.0, 0.02, 0.0, 1.0), 0.02, 1e-15);
}

TEST_F(NucleonPotential, EffectiveMassWeightOnlyAboveTheFermiLevel) {
  // etmrad = -0.02: no weight at E = -0.01 whatever the local ratio, half the weight at 0.02.
  const double ekf = 0.03, dep = ekf + 0.008; // depth at the Fermi level
  EXPECT_EQ(ekfrnc(2, -0.01, ekf, 0.0, 0.5), ekfrnc(2, -0.01, ekf, 0.0, 1.0));
  const double f = fednuc(2, 0.02, ekf, 0.0);
  EXPECT_NEAR(ekfrnc(2, 0.02, ekf, 0.0, 0.6) + 0.008, dep * f * (0.5 + 0.5 * 0.6), 1e-15);
}

TEST_F(NucleonPotential, BeyondTheEdgeTheEdgePotentialIsScaled) {
  // Edge Fermi energy: 0.01 - 0.008 = 0.002.  A neutron at 0.001 is in the tail: the edge
  // potential with the energy dependence taken at the edge, scaled by the local depth, the
  // binding correction b = 0.001 scaled with it.
  const double e = 0.05, ekf = 0.001, vpoloc = ekf + 0.008, b = 0.001;
  const double f = fednuc(2, e, 0.002, 0.0);
  const double fbndra = -vpoloc / -0.01;
  EXPECT_NEAR(vponuc(2, e, ekf, 0.0, 1.0), -vpoloc * f + fbndra * b, 1e-15);
  EXPECT_NEAR(ekfrnc(2, e, ekf, 0.0, 1.0), vpoloc * f - 0.008, 1e-15);
  // At the edge itself the inside and the tail formulas meet: vpedge * f + b.
  const double at = vponuc(2, e, 0.002, 0.0, 1.0);
  EXPECT_NEAR(at, -0.01 * f + b, 1e-15);
  EXPECT_NEAR(vponuc(2, e, 0.002 - 1e-12, 0.0, 1.0), at, 1e-12);
  // An edge without potential leaves no nuclear tail.
  nucpot.vpedge(2, kS) = 0.0;
  EXPECT_EQ(vponuc(2, e, -0.05, 0.0, 1.0), 0.0);
}

TEST_F(NucleonPotential, QuadraticFormHeldAtItsVertex) {
  incpot.lexpln(2, kS) = false; // quadratic on both sides of the Fermi level
  // Initial parameters: vertex at -0.3125, so the factor is the same for every energy above
  // -0.3125 + 0.008.
  const double num = 0.16 + 0.3125 - 1.6 * 0.3125 * 0.3125;
  const double den = 0.16 + 0.008 - 1.6 * 0.008 * 0.008;
  for (double e : {-0.2, 0.0, 0.1, 2.0}) EXPECT_NEAR(fednuc(2, e, 0.03, 0.0), num / den, 1e-14);
  // A vertex above the Fermi level: 1 at the Fermi level, and a negative value clipped to 0.
  nucpot.vpsqmx(2, kS) = nucpot.vqmxrd(2, kS) = 0.1;
  EXPECT_NEAR(fednuc(2, 0.0, 0.03, 0.0), 1.0, 1e-15);
  nucpot.vpmxrd(2, kS) = 0.1; // vertex value 0.1 - 0.5 + 0.25 < 0
  EXPECT_EQ(fednuc(2, 0.6, 0.03, 0.0), 0.0);
  EXPECT_EQ(fednuc(2, 5.0, 0.03, 0.0), 0.0);
  // Protons count their Coulomb potential in the binding: 1 at the Fermi level again.
  incpot.lexpln(1, kS) = false;
  nucpot.vpsqmx(1, kS) = 0.1;
  EXPECT_NEAR(fednuc(1, 0.0, 0.03, 0.004), 1.0, 1e-15);
}

TEST_F(NucleonPotential, DensityDependenceOptions) {
  // R = local Fermi-level potential / central potential; Coulomb counts for protons only.
  const double ekf = 0.02, vc = 0.003;
  const double rn = (-ekf - 0.008) / -0.045, rp = (-ekf - vc - 0.008) / -0.045;
  const struct {
    int k, opt;
    double e, want;
  } cases[] = {
      {2, 0, 0.05, 1.0},     {2, 5, 0.05, 1.0},    {2, -1, -0.01, 1.0},  {2, 1, 0.05, 1 / rn},
      {2, 2, 0.05, rn},      {2, 3, 0.05, 1 / rn}, {2, 3, -0.01, rn},    {2, 4, 0.05, rn},
      {2, 4, -0.01, 1 / rn}, {1, 2, -0.01, rp},    {1, 1, 0.05, 1 / rp},
  };
  for (const auto& c : cases) {
    incpot.keptrd(c.k) = c.opt; // above the Fermi level
    incpot.ieptrd(c.k) = c.opt; // at or below
    EXPECT_NEAR(vecdrd(c.k, c.e, ekf, c.k == 1 ? vc : 0.0), c.want, 1e-14) << c.k << c.opt;
  }
  // The density factor stretches the energy scale of the exponential form.
  incpot.keptrd(2) = 2;
  EXPECT_NEAR(fednuc(2, 0.16, ekf, 0.0), -0.1 + 1.1 * std::exp(-1.0 / rn), 1e-15);
  // Without a central potential there is nothing to scale by.
  nucsft.v0cesf(2, kS) = 0.0;
  EXPECT_EQ(vecdrd(2, 0.05, ekf, 0.0), 1.0);
}

} // namespace
} // namespace voran
