#include "decay/decays.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/decayc.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "run/chanwt.hpp"
#include "run/particles.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class Decays : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    chanwt();
    genstk.np = 0;
    genstk.np0 = 0;
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }

  // Decays code ij of momentum p along (u, v, w), weight we, into an empty genstk.
  static void decay(int ij, double p, double u, double v, double w, double we) {
    const double m = paprop.am(ij);
    const double ek = std::sqrt(p * p + m * m) - m;
    genstk.np = 0;
    dcayev(ij, p, ek, u, v, w, -2.0, 0.0, 0.0, we, 1.0);
  }

  // Runs dcayev, which must stop the run; returns the status.
  static int decay_stops(int ij) {
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      decay(ij, 1.0, 0, 0, 1, 1);
    } catch (const rt::Stop& s) { status = s.status; }
    testing::internal::GetCapturedStdout();
    return status;
  }

  test::Saved<Genstk> saved_gs_{genstk};
  test::Saved<Rddgtr> saved_rd_{rddgtr};
  test::Saved<Rdcycm> saved_rc_{rdcycm};
};

TEST_F(Decays, EnergyAndMomentumAreConserved) {
  struct Case {
    int ij;   // particle code
    double p; // momentum, GeV/c
    double u, v, w;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {13, 0.0, 0, 0, 1},     // pi+ at rest: two bodies
      {15, 5.0, s, 0, s},     // K+: two and three bodies
      {12, 40.0, 0, 1, 0},    // K-long: three bodies
      {8, 0.01, 0, 0, -1},    // neutron beta decay
      {23, 1e3, 0, s, -s},    // pi0 at 1 TeV/c
      {41, 8.0, 0.6, 0, 0.8}, // tau+: up to four bodies
      {47, 20.0, 0, 0, 1},    // D0: four bodies and short-lived K*
      {49, 3.0, 0, 0, 1},     // Ds+: phi and eta decayed at once
      {38, 2.0, 1, 0, 0},     // Omega-
      {51, 50.0, 0, 0, 1},    // Lambda_c+
      {54, 1.0, 0, 1, 0},     // Xi'_c+ into Xi_c+ gamma
  };
  for (const Case& c : cases) {
    const double m = paprop.am(c.ij);
    const double e0 = std::sqrt(c.p * c.p + m * m);
    for (int n = 0; n < 2000; ++n) {
      decay(c.ij, c.p, c.u, c.v, c.w, 0.75);
      ASSERT_GE(genstk.np, 2) << "code " << c.ij;
      EXPECT_EQ(genstk.np0, 0);
      double e = 0, px = 0, py = 0, pz = 0;
      for (int i = 1; i <= genstk.np; ++i) {
        const int k = genstk.kpart(i);
        ASSERT_TRUE(k >= -6 && k <= 64 && k != 0) << "product code " << k << " of " << c.ij;
        ASSERT_GE(genstk.tki(i), 0.0);
        EXPECT_EQ(genstk.wei(i), 0.75);
        EXPECT_EQ(genstk.cxrpol(i), -2.0);
        EXPECT_LT(genstk.agesec(i), 0.0);
        const double pl = genstk.plr(i);
        const double mk = paprop.am(k);
        e += genstk.tki(i) + mk;
        px += pl * genstk.cxr(i);
        py += pl * genstk.cyr(i);
        pz += pl * genstk.czr(i);
      }
      ASSERT_NEAR(e, e0, 1e-9 * e0) << "code " << c.ij;
      ASSERT_NEAR(px, c.p * c.u, 1e-9 * e0) << "code " << c.ij;
      ASSERT_NEAR(py, c.p * c.v, 1e-9 * e0) << "code " << c.ij;
      ASSERT_NEAR(pz, c.p * c.w, 1e-9 * e0) << "code " << c.ij;
    }
  }
}

TEST_F(Decays, PionAtRestIsIsotropicAndBackToBack) {
  constexpr int n = 30000;
  const double mpi = paprop.am(13), mmu = paprop.am(10);
  const double pstar = (mpi * mpi - mmu * mmu) / (2 * mpi);
  double sum[3] = {0, 0, 0}, sumsq = 0;
  for (int k = 0; k < n; ++k) {
    decay(13, 0.0, 0, 0, 1, 1.0);
    ASSERT_EQ(genstk.np, 2);
    ASSERT_EQ(genstk.kpart(1), 10); // mu+
    ASSERT_EQ(genstk.kpart(2), 27); // muon neutrino
    ASSERT_NEAR(genstk.plr(1), pstar, 1e-14);
    ASSERT_NEAR(genstk.plr(2), pstar, 1e-14);
    ASSERT_NEAR(genstk.cxr(1) + genstk.cxr(2), 0.0, 1e-12);
    ASSERT_NEAR(genstk.cyr(1) + genstk.cyr(2), 0.0, 1e-12);
    ASSERT_NEAR(genstk.czr(1) + genstk.czr(2), 0.0, 1e-12);
    sum[0] += genstk.cxr(1);
    sum[1] += genstk.cyr(1);
    sum[2] += genstk.czr(1);
    sumsq += genstk.czr(1) * genstk.czr(1);
  }
  for (double s : sum) EXPECT_NEAR(s / n, 0.0, 5 / std::sqrt(3.0 * n));
  EXPECT_NEAR(sumsq / n, 1.0 / 3.0, 0.01);
}

TEST_F(Decays, ChannelsFollowTheirBranchingRatios) {
  // K+: the first channel (mu+ nu) by its weight, two-body pi+ pi0 by the next one.
  constexpr int n = 40000;
  const int k1 = part.k1(15);
  const double w1 = decayc.wt(k1), w2 = decayc.wt(k1 + 1) - decayc.wt(k1);
  int munu = 0, pipi = 0;
  for (int k = 0; k < n; ++k) {
    decay(15, 1.0, 0, 0, 1, 1.0);
    if (genstk.np != 2) continue;
    if (genstk.kpart(1) == 10 && genstk.kpart(2) == 27) ++munu;
    if (genstk.kpart(1) == 13 && genstk.kpart(2) == 23) ++pipi;
  }
  EXPECT_NEAR(munu / double(n), w1, 5 * std::sqrt(w1 * (1 - w1) / n));
  EXPECT_NEAR(pipi / double(n), w2, 5 * std::sqrt(w2 * (1 - w2) / n));
}

TEST_F(Decays, ProductsAreAppended) {
  genstk.np = 3;
  genstk.kpart(3) = 1;
  dcayev(13, 0.0, 0.0, 0, 0, 1, -2, 0, 0, 0.5, 1.0);
  ASSERT_EQ(genstk.np, 5);
  EXPECT_EQ(genstk.kpart(3), 1);
  EXPECT_EQ(genstk.kpart(4), 10);
  EXPECT_EQ(genstk.kpart(5), 27);
}

TEST_F(Decays, StableParticleStopsTheRun) {
  for (int ij : {1, 3, 7, 27, -6}) EXPECT_NE(decay_stops(ij), 0) << ij;
}

TEST_F(Decays, RadioactiveDecayLeavesNothing) {
  genstk.np = 4;
  rddgtr.ndaugh = 3;
  rdcyev(60, 27, 0, 1.66e8, 0.0, 1, 1.0, true, false);
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(rddgtr.ndaugh, 0);
}

TEST_F(Decays, ChainMemberWeightsAreSelectedOnce) {
  rdcycm.ntrdcy = 3;
  rddgtr.idausv = 0;
  const double act[2][3] = {{0.2, 0.1, 0.05}, {0.0, 0.3, 0.6}};
  for (int d = 1; d <= 2; ++d) {
    rddgtr.brctot(d) = 0.5 * d;
    for (int k = 1; k <= 3; ++k) rddgtr.actxbm(k, d) = act[d - 1][k - 1];
  }
  rddgtr.brctot(3) = 0.0; // a member never reached
  rdcycm.werdcy(4) = 7.0; // beyond the cooling times: untouched

  stdcyw(2, 0);
  EXPECT_EQ(rddgtr.idausv, 2);
  EXPECT_EQ(rdcycm.wbrdcy, 1.0);
  for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(rdcycm.werdcy(k), act[1][k - 1] / 1.0);

  // Selecting the same member again changes nothing, even when the chain data moved on.
  rddgtr.actxbm(2, 2) = 9.0;
  stdcyw(2, 1);
  EXPECT_DOUBLE_EQ(rdcycm.werdcy(2), 0.3);

  stdcyw(1, 0);
  EXPECT_EQ(rdcycm.wbrdcy, 0.5);
  for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(rdcycm.werdcy(k), act[0][k - 1] / 0.5);
  EXPECT_EQ(rdcycm.werdcy(4), 7.0);

  stdcyw(3, 0);
  EXPECT_EQ(rdcycm.wbrdcy, 0.0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(rdcycm.werdcy(k), 0.0);
}

} // namespace
} // namespace voran
