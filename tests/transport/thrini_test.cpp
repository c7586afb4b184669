// Transport thresholds at START: the global default, card values, neutrinos, the shower's own
// particles, the light ions scaled from the proton and the heavy ion scaled from the alpha.
#include <gtest/gtest.h>

#include <cmath>

#include "records/paprop.hpp"
#include "records/thrscm.hpp"
#include "records/wydswt.hpp"
#include "support/saved.hpp"
#include "transport/transport_setup.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kMp = 0.93827231, kMd = 1.87561339, kMa = 3.72738025692891;

class ThriniTest : public ::testing::Test {
protected:
  Saved<Paprop> s1{paprop};
  Saved<Thrscm> s2{thrscm};
  Saved<Wydswt> s3{wydswt};

  void SetUp() override {
    thrscm = Thrscm{};
    wydswt.lwydon = false;
    for (int ij = -6; ij <= 64; ++ij) paprop.am(ij) = 0.1 + 0.01 * (ij + 6);
    paprop.am(1) = kMp;
    paprop.am(-3) = kMd;
    paprop.am(-4) = 2.80925;
    paprop.am(-5) = 2.80923;
    paprop.am(-6) = kMa;
    paprop.am(-2) = 11.1749;
    paprop.am(3) = paprop.am(4) = 0.00051099906;
    paprop.am(7) = 0;
    paprop.ijdisc.fill(0);
  }
};

TEST_F(ThriniTest, DefaultsNeutrinosAndCardValues) {
  thrscm.ethrij(8) = 0.02; // a card's kinetic energy with its momentum
  thrscm.pthrij(8) = 0.123;
  thrscm.ethrij(5) = 0.001; // a neutrino given a positive threshold keeps it
  thrscm.pthrij(5) = 0.001;
  thrscm.ethrij(13) = -1; // not set
  thrini();
  EXPECT_EQ(thrscm.ethrij(1), 0.05);
  EXPECT_NEAR(thrscm.pthrij(1), 0.3104, 5e-5);
  EXPECT_EQ(thrscm.pthrij(1), std::sqrt(0.05 * (0.05 + 2 * kMp)));
  EXPECT_EQ(thrscm.ethrij(13), 0.05);
  EXPECT_EQ(thrscm.ethrij(8), 0.02);
  EXPECT_EQ(thrscm.pthrij(8), 0.123);
  EXPECT_EQ(thrscm.ethrij(5), 0.001);
  for (int nu : {6, 27, 28, 43, 44}) {
    EXPECT_EQ(thrscm.ethrij(nu), 0.0) << nu;
    EXPECT_EQ(thrscm.pthrij(nu), 0.0) << nu;
  }
  // Shower off: electrons, positrons and photons like every other particle.
  EXPECT_EQ(thrscm.ethrij(3), 0.05);
  EXPECT_EQ(thrscm.pthrij(7), 0.05);
  // Heavy ion, optical photon and RAY untouched; heavy-ion transport off.
  for (int ij : {-2, -1, 0}) EXPECT_EQ(thrscm.ethrij(ij), 0.0) << ij;
  EXPECT_EQ(thrscm.ethstr, -1.0);
}

TEST_F(ThriniTest, ShowerParticlesKeepTheirOwnThresholds) {
  wydswt.lwydon = true;
  thrscm.ethstr = 0.3;
  thrini();
  for (int ij : {3, 4, 7}) EXPECT_EQ(thrscm.ethrij(ij), 0.0) << ij;
  EXPECT_EQ(thrscm.ethrij(10), 0.05);
  EXPECT_EQ(thrscm.ethstr, 0.3);
}

TEST_F(ThriniTest, UntransportedLightIonsAndHeavyIonsScaleByMass) {
  thrscm.khvtrn = 2;
  thrscm.liontr = true;
  for (int ij = -6; ij <= -3; ++ij) {
    thrscm.ethrij(ij) = 0.5; // cards for the light ions are overridden
    thrscm.pthrij(ij) = 2.0;
  }
  thrini();
  const double pm = thrscm.pthrij(1) / kMp; // the proton's momentum per unit mass
  for (int ij = -6; ij <= -3; ++ij) {
    SCOPED_TRACE(ij);
    const double m = paprop.am(ij);
    EXPECT_NEAR(thrscm.pthrij(ij) / m, pm, 1e-15 * pm);
    EXPECT_NEAR(thrscm.ethrij(ij), std::hypot(thrscm.pthrij(ij), m) - m, 1e-13);
  }
  const double ma = paprop.am(-2);
  EXPECT_NEAR(thrscm.pthrij(-2) / ma, thrscm.pthrij(-6) / kMa, 1e-15);
  EXPECT_NEAR(thrscm.ethrij(-2), std::hypot(thrscm.pthrij(-2), ma) - ma, 1e-13);
}

TEST_F(ThriniTest, TransportedLightIonsKeepTheirCardsAndTheProtonsDiscardFlag) {
  paprop.ijdisc(1) = 1;
  thrscm.ethrij(-3) = 0.2;
  thrscm.pthrij(-3) = 0.9;
  thrini();
  EXPECT_EQ(thrscm.ethrij(-3), 0.2);
  EXPECT_EQ(thrscm.pthrij(-3), 0.9);
  EXPECT_EQ(thrscm.ethrij(-6), 0.05);
  EXPECT_EQ(thrscm.ethrij(-2), 0.0); // heavy-ion transport off
  for (int ij = -6; ij <= -3; ++ij) EXPECT_EQ(paprop.ijdisc(ij), 1) << ij;
  EXPECT_EQ(paprop.ijdisc(-2), 0);
}

} // namespace
} // namespace voran
