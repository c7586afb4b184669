// Energy loss of charged particles at constant stopping power: stopping power by charge and
// density, the loss over a step and stopping inside it, the residual range, and the absent
// processes (delta rays, scattering, effective-charge reduction).
#include "dedx/energy_loss.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

class EnergyLossTest : public ::testing::Test {
protected:
  static constexpr int kLead = 20;   // a dense material
  static constexpr int kWater = 21;  // density 1
  static constexpr int kVacuum = 22; // density 0
  static constexpr double kMp = 0.93827231;
  static constexpr double kMa = 3.72737917;

  Saved<Qvzmat> s1{qvzmat};
  Saved<Paprop> s2{paprop};

  void SetUp() override {
    qvzmat.rho(kLead) = 11.35;
    qvzmat.rho(kWater) = 1.0;
    qvzmat.rho(kVacuum) = 0.0;
    paprop.ichrge(1) = 1, paprop.am(1) = kMp;       // proton
    paprop.ichrge(-6) = 2, paprop.am(-6) = kMa;     // 4-He
    paprop.ichrge(8) = 0, paprop.am(8) = 0.9395656; // neutron
    paprop.ichrge(-2) = 6;                          // the heavy ion now loaded: carbon
  }
  // Kinetic energy of momentum p and mass m, without cancellation at low momentum.
  static double kinetic(double p, double m) { return p * p / (std::sqrt(p * p + m * m) + m); }
};

TEST_F(EnergyLossTest, StoppingPowerScalesWithDensityAndChargeSquared) {
  struct Case {
    int ij, mat;
    double expected; // GeV/cm: 2 MeV per g/cm2 x density x charge^2
  } cases[] = {{1, kWater, 0.002},  {1, kLead, 0.0227}, {-6, kWater, 0.008},
               {-2, kWater, 0.072}, {8, kLead, 0.0},    {1, kVacuum, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ij << " in " << c.mat);
    double nl = -1, nr = -1, dp = -1;
    EXPECT_NEAR(dedx(c.ij, 1.0, c.mat, true, true, true, nl, nr, dp), c.expected, 1e-15);
    EXPECT_EQ(nl + nr + dp, 0.0);
  }
}

TEST_F(EnergyLossTest, EnionLosesAlongTheStepAndStopsWhereTheEnergyRunsOut) {
  struct Case {
    const char* what;
    int ij;
    double zeff, eke, step;
    int mat;
    double deke, step_after; // expected loss and step
    bool stops;
  } cases[] = {
      {"proton, partial loss", 1, 1.0, 0.01, 2.0, kWater, 0.004, 2.0, false},
      {"proton stops halfway", 1, 1.0, 0.01, 10.0, kWater, 0.01, 5.0, true},
      {"proton stops exactly at the end", 1, 1.0, 0.01, 5.0, kWater, 0.01, 5.0, true},
      {"alpha, effective charge 1.5", -6, 1.5, 0.1, 1.0, kLead, 0.051075, 1.0, false},
      {"vacuum", 1, 1.0, 0.01, 100.0, kVacuum, 0.0, 100.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double am = paprop.am(c.ij);
    const double p0 = std::sqrt(c.eke * (c.eke + 2 * am));
    double pla = p0, step = c.step, deke = -1, dn = -1, dr = -1, dd = -1;
    enion(c.ij, c.zeff, pla, c.eke, step, c.mat, deke, dn, dr, dd);
    EXPECT_NEAR(deke, c.deke, 1e-14);
    EXPECT_NEAR(step, c.step_after, 1e-12);
    EXPECT_EQ(dn + dr + dd, 0.0);
    if (c.stops) {
      EXPECT_EQ(pla, 0.0);
    } else {
      EXPECT_NEAR(kinetic(pla, am), c.eke - c.deke, 1e-14); // momentum of the energy left
    }
  }
}

TEST_F(EnergyLossTest, AbsentProcessesLeaveTheParticleAlone) {
  double cx = 0.6, cy = 0.0, cz = 0.8;
  double ttstep = 3.0, pstep = -1, sstep = -1;
  bool lmscat = true, llda = true, lagain = true, lstnew = true;
  // Preparing the step: the whole true step is the path, along the unchanged direction.
  mulhad(1, 1.0, kWater, 1, cx, cy, cz, 1.0, ttstep, pstep, sstep, 1.0, 0.002, lmscat, llda, lagain,
         lstnew, false);
  EXPECT_EQ(pstep, 3.0);
  EXPECT_EQ(sstep, 1.0);
  EXPECT_FALSE(lmscat || llda || lagain || lstnew);
  // Deflection and re-evaluation calls change nothing.
  for (int iarg : {2, 3, 4}) {
    lagain = true;
    mulhad(iarg, 1.0, kWater, 1, cx, cy, cz, 1.0, ttstep, pstep, sstep, 1.0, 0.002, lmscat, llda,
           lagain, lstnew, false);
    EXPECT_TRUE(lagain);
    EXPECT_EQ(cx, 0.6);
    EXPECT_EQ(cz, 0.8);
    EXPECT_EQ(pstep, 3.0);
  }
  splgnl(3.0, 2.0, 0.5, cx, cy, cz);
  EXPECT_EQ(cx, 0.6);
  bool lrejec = false;
  deltar(1, 1.0, 1.7, cx, cy, cz, -2, 0, 0, 1.0, kWater, lrejec);
  EXPECT_TRUE(lrejec);
  EXPECT_EQ(deltas(1, 1.0, 1.7, kWater), 0.0);
}

} // namespace
} // namespace voran
