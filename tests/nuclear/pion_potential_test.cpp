#include "nuclear/pion_potential.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "particles/particles.hpp"
#include "records/currpt.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kPiPlus = 3, kPiMinus = 4, kPiZero = 5;

// Particle tables as after start-up; a target nucleus of central density 0.16 fm^-3 in slot 2.
class PionPotential : public ::testing::Test {
protected:
  void SetUp() override {
    reset_particle_tables();
    derive_particle_properties();
    nucflg = Nucflg{};
    nucgeo = Nucgeo{};
    currpt.iptcur = 2;
    nucgeo.rhocen(2) = 0.16;
    nucgeo.vcoucn(2) = 0.02;
  }
  void TearDown() override { reset_particle_tables(); }
  Saved<Nucflg> nf_{nucflg};
  Saved<Nucgeo> ng_{nucgeo};
  Saved<Currpt> cp_{currpt};
  Saved<Resnuc> rn_{resnuc};
};

TEST(DeltaWidth, FreeWidthAndFit) {
  EXPECT_NEAR(fgamgn(0.22692611095), 0.112, 1e-12);
  EXPECT_EQ(fgamgn(0.0), 0.0);
  // Rises as p^3 near threshold.
  EXPECT_NEAR(fgamgn(0.0002) / fgamgn(0.0001), 8.0, 1e-5);

  const std::array<double, 4> quad = {0.5, 2.0, 3.0, -9990};
  EXPECT_EQ(cfiti(0.0, quad, 0.3, 0.7), 0.5);
  EXPECT_EQ(cfiti(2.0, quad, 0.3, 0.7), 0.5 + 4.0 + 12.0);
  // Breit-Wigner shape: at its centre par(1) over the width (100 placm)^3 par(2) paulfa.
  const std::array<double, 4> bw = {0.5, 2.0, 3.0, 0.0};
  const double g = std::pow(100 * 0.01, 3) * 2.0 * 0.5;
  EXPECT_NEAR(cfiti(3.0, bw, 0.01, 0.5), 0.5 / g, 1e-15);
  EXPECT_NEAR(cfiti(3.0 + g, bw, 0.01, 0.5), 0.25 / g, 1e-15);
}

TEST_F(PionPotential, EmptyPointAndSwitchedOffTarget) {
  // No matter: the Coulomb term alone, nothing for the neutral pion.
  EXPECT_EQ(vpopio(kPiPlus, 0.1, 0.0, 0.0, 0.004, 0.0, 0.0), 0.004);
  EXPECT_EQ(vpopio(kPiMinus, 0.1, 1e-17, 1e-17, 0.004, 0.0, 0.0), -0.004);
  EXPECT_EQ(vpopio(kPiZero, 0.1, 0.0, 0.0, 0.004, 0.0, 0.0), 0.0);
  // Target potentials off: nothing at all, not even the Coulomb term.
  nucflg.lpntrg() = true;
  EXPECT_EQ(vpopio(kPiPlus, 0.1, 0.08, 0.08, 0.004, 0.0, 0.0), 0.0);
}

TEST_F(PionPotential, SymmetricMatterSplitOrNotIsTheSame) {
  // In symmetric matter the Delta-forming densities reduce to rho and rho^2 for every pion, so
  // the isospin-resolved densities and the plain ones give the same potential.
  resnuc.ibtar = 40;
  resnuc.ichtar = 20;
  for (int jsp : {kPiPlus, kPiMinus, kPiZero}) {
    for (double t : {0.02, 0.15, 0.4}) {
      nucflg.lpnrho(2) = true;
      const double split = vpopio(jsp, t, 0.07, 0.07, 0.003, 0.001, 0.0005);
      nucflg.lpnrho(2) = false;
      const double plain = vpopio(jsp, t, 0.07, 0.07, 0.003, 0.001, 0.0005);
      EXPECT_NEAR(split, plain, 1e-15 + 1e-12 * std::fabs(split)) << jsp << " " << t;
    }
  }
}

TEST_F(PionPotential, AttractiveBelowAndRepulsiveAboveTheDelta) {
  // The p-wave Delta term makes the real potential attractive below the resonance and
  // repulsive well above it; at low density it grows linearly with the density.
  const double below = vpopio(kPiZero, 0.12, 0.08, 0.08, 0.0, 0.0, 0.0);
  const double above = vpopio(kPiZero, 0.5, 0.08, 0.08, 0.0, 0.0, 0.0);
  EXPECT_LT(below, 0.0);
  EXPECT_GT(above, 0.0);
  EXPECT_LT(std::fabs(below), 0.1);
  const double v1 = vpopio(kPiZero, 0.12, 5e-6, 5e-6, 0.0, 0.0, 0.0);
  const double v2 = vpopio(kPiZero, 0.12, 1e-5, 1e-5, 0.0, 0.0, 0.0);
  EXPECT_NEAR(v2 / v1, 2.0, 0.1);
}

TEST_F(PionPotential, CappedAtTheAvailableEnergy) {
  // A slow positive pion against a Coulomb potential close to its total energy: the nuclear
  // potential cannot exceed what is left, so the potential is the whole total energy.
  const double t = 0.001;
  const double v = vpopio(kPiPlus, t, 0.08, 0.08, 0.13, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(v, t + paprop.am(13));
  // A pion given a negative kinetic energy is a pion at rest.
  EXPECT_EQ(vpopio(kPiZero, -0.01, 0.08, 0.08, 0.0, 0.0, 0.0),
            vpopio(kPiZero, 0.0, 0.08, 0.08, 0.0, 0.0, 0.0));
}

TEST_F(PionPotential, ValueDoesNotDependOnTheCallsBefore) {
  // The terms of one kind and energy are kept from shell to shell: a value must be the same
  // bit for bit whichever kind, energy and density were asked before it.
  struct Case {
    int jsp;
    double t, rp, rn;
  };
  const Case cases[] = {{kPiPlus, 0.15, 0.07, 0.09},  {kPiZero, 0.15, 0.07, 0.09},
                        {kPiMinus, 0.15, 0.07, 0.09}, {kPiPlus, 0.4, 0.02, 0.03},
                        {kPiMinus, 0.02, 0.08, 0.1},  {kPiZero, 0.4, 0.001, 0.002}};
  double first[6];
  for (int i = 0; i < 6; ++i)
    first[i] = vpopio(cases[i].jsp, cases[i].t, cases[i].rp, cases[i].rn, 0.003, 0.001, 0.0005);
  for (int i = 5; i >= 0; --i) {
    const Case& c = cases[i];
    // Another kind at the same energy and the same kind at another energy just before.
    vpopio(c.jsp == kPiZero ? kPiPlus : kPiZero, c.t, c.rp, c.rn, 0.003, 0.001, 0.0005);
    vpopio(c.jsp, c.t + 0.05, c.rp, c.rn, 0.003, 0.001, 0.0005);
    EXPECT_EQ(vpopio(c.jsp, c.t, c.rp, c.rn, 0.003, 0.001, 0.0005), first[i]) << i;
  }
}

} // namespace
} // namespace voran
