// The event driver of the dual-parton-model generator on scripted stages: attempts and their
// limits, reuse and resampling of the Glauber configuration, the energy check of the final
// particles, the nuclear stages, the low-energy branch, the output frame and the run stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dpm/dpm_events.hpp"
#include "dpm/dpm_support.hpp"
#include "dpm/event_record.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "stage_doubles.hpp"

namespace voran {
namespace {

class DpmEventDriver : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    test::stage_script() = test::StageScript();
    dt_kkevnt_reset();
    dtflg1 = Dtflg1();
    dtimpa = Dtimpa();
    hnthre = Hnthre();
    dtfrpa = Dtfrpa();
    dtflg3 = Dtflg3();
    dtvare = Dtvare();
    dtsta1 = Dtsta1();
    dtsta3 = Dtsta3();
    dtglcp = Dtglcp();
    dtevno = Dtevno();
    dtprta.ijtarg = 1;
    dtglgp.ioglb = 100; // frames set up for every event, as inside the transport
    dtevt1.nhkk = 0;
  }
  void TearDown() override {
    dtflg1 = Dtflg1();
    dtimpa = Dtimpa();
    hnthre = Hnthre();
    dtfrpa = Dtfrpa();
    dtflg3 = Dtflg3();
  }
  test::StageScript& script() { return test::stage_script(); }
  // One event: the caller's event counter advanced first, as the interface does.
  int event(int ap, int zp, int at, int zt, int idp, double epn) {
    ++dtevno.nevent;
    int irej = -1;
    dt_kkinc(ap, zp, at, zt, idp, epn, -2, irej);
    return irej;
  }
  static double final_sum(int k) {
    double s = 0;
    for (int i = 1; i <= dtevt1.nhkk; ++i)
      if (dtevt1.isthkk(i) == 1) s += dtevt1.phkk(k, i);
    return s;
  }
};

TEST_F(DpmEventDriver, ProtonProtonEventEndsInTheLaboratoryFrame) {
  const double m = dtpart.aam(1);
  ASSERT_EQ(event(1, 1, 1, 1, 1, 20.0), 0);
  // The final protons carry the beam nucleon and the target nucleon at rest.
  EXPECT_NEAR(final_sum(4), 20.0 + m, 1e-9);
  EXPECT_NEAR(final_sum(3), std::sqrt(400.0 - m * m), 1e-9);
  EXPECT_NEAR(final_sum(1), 0.0, 1e-12);
  EXPECT_EQ(script().glaube, 1);
  EXPECT_EQ(script().last_nidx, -2);
  EXPECT_EQ(script().fozoca, 0); // no nucleus: no cascade, no residual nuclei
  EXPECT_EQ(script().scn4ba, 0);
  EXPECT_EQ(script().resncl_modes, std::vector<int>{1});
  EXPECT_EQ(script().nclpot, 1);
  EXPECT_EQ(dtprta.ip, 1);
  EXPECT_EQ(dtprta.ibproj, 1);
  EXPECT_EQ(dtsta1.icrequ, 1);
  EXPECT_EQ(dtsta1.icsamp, 1);
  EXPECT_EQ(dtevt1.nevhkk, dtevno.nevent);
}

TEST_F(DpmEventDriver, WithoutTheLaboratoryFrameTheEventStaysInTheCmFrame) {
  dtflg1.iframe = 2;
  ASSERT_EQ(event(1, 1, 1, 1, 13, 20.0), 0);
  EXPECT_NEAR(final_sum(4), dtltra.umo, 1e-9);
  EXPECT_NEAR(final_sum(3), 0.0, 1e-9);
  EXPECT_EQ(dtprta.ibproj, 0); // a pion projectile
}

TEST_F(DpmEventDriver, AFinalParticleAboveSevenTenthsOfTheCmEnergyFailsEveryAttempt) {
  script().final_state = test::FinalState::hot_pion;
  bool stopped = false;
  int irej = -1;
  auto lines = test::dpm_printed([&] { irej = event(1, 1, 1, 1, 1, 50.0); }, &stopped);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(script().chains, 4);
  // The attempts of one event share its Glauber configuration.
  EXPECT_EQ(script().glaube, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " KKINC: event " +
                          std::string(8 - std::to_string(dtevno.nevent).size(), ' ') +
                          std::to_string(dtevno.nevent) + " rejected!");
}

TEST_F(DpmEventDriver, AParticleBetweenSixAndSevenTenthsFailsWithARisingProbability) {
  // At 0.65 of the c.m. energy an attempt fails with probability 5 (0.05 umo) / eproj.
  script().final_state = test::FinalState::warm_pion;
  constexpr int n = 3000;
  int accepted = 0;
  for (int k = 0; k < n; ++k) accepted += event(1, 1, 1, 1, 1, 10.0) == 0;
  const double p = 5.0 * 0.05 * dtltra.umo / dtltra.eproj;
  const int attempts = script().chains, failed = attempts - accepted;
  EXPECT_NEAR(failed, attempts * p, 4.0 * std::sqrt(attempts * p * (1.0 - p)));
  EXPECT_GT(accepted, 0);
}

TEST_F(DpmEventDriver, NucleusEventPassesThroughTheNuclearStages) {
  script().draws = {{3, 2, 3, 2.5}};
  ASSERT_EQ(event(4, 2, 12, 6, 1, 20.0), 0);
  EXPECT_EQ(script().fozoca, 1);
  EXPECT_EQ(script().scn4ba, 1);
  EXPECT_EQ(script().ficonf, 1);
  EXPECT_EQ(script().resncl_modes, (std::vector<int>{1, 2}));
  EXPECT_EQ(script().ininuc_modes, (std::vector<int>{1, 2}));
  EXPECT_EQ(script().last_splptn_nn, 3);
  EXPECT_EQ(dtglcp.nwtsam, 3);
  EXPECT_EQ(dtglcp.bimpac, 2.5);
  EXPECT_EQ(dtsta3.icwp, 2);
  EXPECT_EQ(dtsta3.icwt, 3);
  EXPECT_EQ(dtsta3.ncsy, 3);
  // Every wounded nucleon's c.m. copy comes out as a final particle: 5 nucleons at rest in their
  // nuclei have the energy of 2 beam nucleons and 3 target nucleons.
  const double m = dtpart.aam(1);
  EXPECT_NEAR(final_sum(4), 2.0 * 20.0 + 3.0 * m, 1e-9);
}

TEST_F(DpmEventDriver, ResidualNucleusStepRepeatsOnRequestAndFailsTheAttemptWhenAsked) {
  script().ficonf_irej = {2, 2, 0};
  ASSERT_EQ(event(4, 2, 12, 6, 1, 20.0), 0);
  EXPECT_EQ(script().resncl_modes, (std::vector<int>{1, 2, 2, 2}));
  EXPECT_EQ(script().ficonf, 3);
  script() = test::StageScript();
  script().ficonf_irej = {1, 0};
  ASSERT_EQ(event(4, 2, 12, 6, 1, 20.0), 0);
  EXPECT_EQ(script().chains, 2); // a second attempt
  EXPECT_EQ(script().glaube, 1);
  // A residual nucleus that asks for repetitions for ever fails the attempts, not the run.
  script() = test::StageScript();
  script().ficonf_irej = std::vector<int>(1000, 2);
  EXPECT_EQ(event(4, 2, 12, 6, 1, 20.0), 1);
  EXPECT_EQ(script().chains, 4);
}

TEST_F(DpmEventDriver, ResidualNucleiCompletedInsideTheTransportEvenWithoutTheCascadeAsking) {
  script().lfzc = false;
  ASSERT_EQ(event(4, 2, 12, 6, 1, 20.0), 0);
  EXPECT_EQ(script().ficonf, 0);
  EXPECT_EQ(script().resncl_modes, (std::vector<int>{1, 2}));
  dtflg1.itrspt = 1;
  script() = test::StageScript();
  script().lfzc = false;
  ASSERT_EQ(event(4, 2, 12, 6, 1, 20.0), 0);
  EXPECT_EQ(script().ficonf, 1);
  // Without residual nuclei (icentr -100) neither is called.
  dtimpa.icentr = -100;
  script() = test::StageScript();
  ASSERT_EQ(event(4, 2, 12, 6, 1, 20.0), 0);
  EXPECT_EQ(script().ficonf, 0);
  EXPECT_EQ(script().resncl_modes, std::vector<int>{1});
}

TEST_F(DpmEventDriver, RejectionsOfTheInnerLoopAndOfTheCascadePassUpAtOnce) {
  dtflg1.ioulev(1) = 1;
  script().chain_always_fails = true;
  int irej = -1;
  auto lines = test::dpm_printed([&] { irej = event(1, 1, 1, 1, 1, 20.0); });
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(script().chains, 9);
  EXPECT_EQ(dtsta1.icsamp, 10);
  EXPECT_EQ(dtsta1.icrequ, 1);
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[0], " rejected 2 in KKEVNT");
  EXPECT_EQ(lines[9].substr(0, 15), " KKEVNT: event ");
  EXPECT_EQ(lines[10], " rejected 1 in KKINC");
  script() = test::StageScript();
  script().fozoca_irej = 1;
  lines = test::dpm_printed([&] { irej = event(4, 2, 12, 6, 1, 20.0); });
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(script().chains, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " rejected 2 in KKINC");
}

TEST_F(DpmEventDriver, GlauberConfigurationReusedWithinAnEventUnlessCentralityAsksAgain) {
  script().chain_irej = {1};
  script().draws = {{2, 1, 2, 1.7}, {5, 1, 4, 0.3}};
  ASSERT_EQ(event(1, 1, 16, 8, 1, 20.0), 0);
  EXPECT_EQ(script().chains, 2);
  EXPECT_EQ(script().glaube, 1);
  EXPECT_EQ(dtglcp.bimpac, 1.7);
  EXPECT_EQ(script().last_splptn_nn, 2);
  // A new event samples anew.
  ASSERT_EQ(event(1, 1, 16, 8, 1, 20.0), 0);
  EXPECT_EQ(script().glaube, 2);
  EXPECT_EQ(dtglcp.bimpac, 0.3);
  // With the centrality test on, every attempt samples.
  script() = test::StageScript();
  dtimpa.icentr = 1;
  script().chain_irej = {1};
  ASSERT_EQ(event(1, 1, 16, 8, 1, 20.0), 0);
  EXPECT_EQ(script().glaube, 2);
}

TEST_F(DpmEventDriver, CentralityTestResamplesTooPeripheralConfigurations) {
  // 16 on 16: 13 wounded projectile nucleons pass the first table (at least 12), not the
  // second (at least 14).
  for (const int icentr : {1, 2}) {
    script() = test::StageScript();
    script().draws = {{20, 13, 13, 4.0}, {40, 15, 15, 1.0}};
    dtimpa.icentr = icentr;
    const int tested = dtsta1.iccpro;
    ASSERT_EQ(event(16, 8, 16, 8, 1, 20.0), 0);
    EXPECT_EQ(script().glaube, icentr) << icentr;
    EXPECT_EQ(dtsta1.iccpro - tested, icentr);
    EXPECT_EQ(dtglcp.bimpac, icentr == 1 ? 4.0 : 1.0);
  }
}

TEST_F(DpmEventDriver, DiffractionRequestWaitsForASingleCollision) {
  dtflg3.isingd = 2;
  script().draws = {{3, 1, 3, 1.0}, {2, 1, 2, 2.0}, {1, 1, 1, 3.0}, {4, 1, 4, 0.5}};
  ASSERT_EQ(event(1, 1, 56, 26, 1, 20.0), 0);
  EXPECT_EQ(script().glaube, 3);
  EXPECT_EQ(script().last_splptn_nn, 1);
  EXPECT_EQ(dtglcp.bimpac, 3.0);
}

TEST_F(DpmEventDriver, LowEnergyHadronsBecomeOneHadronNucleonCollision) {
  // Below the band always, at its top never, inside it with probability 1 - FRAC.
  for (const double e : {3.0, 6.0}) {
    script() = test::StageScript();
    for (int n = 0; n < 200; ++n) ASSERT_EQ(event(1, 1, 12, 6, 13, e), 0);
    EXPECT_EQ(script().hadcol, e < 4.06 ? 200 : 0) << e;
  }
  script() = test::StageScript();
  constexpr int n = 4000;
  const double e = 5.0;
  for (int k = 0; k < n; ++k) ASSERT_EQ(event(1, 1, 12, 6, 13, e), 0);
  const double p = 1.0 - (e - 4.06) / (6.0 - 4.06);
  EXPECT_NEAR(script().hadcol, n * p, 4.0 * std::sqrt(n * p * (1.0 - p)));
  EXPECT_EQ(script().chains, n - script().hadcol);
  EXPECT_EQ(script().hadcol_idxtar, 2);
  EXPECT_NEAR(script().hadcol_ppn, dtltra.pproj, 1e-12);
  // A given threshold decides alone; the target is then set up below the threshold.
  hnthre.ehadth = 5.5;
  script() = test::StageScript();
  ASSERT_EQ(event(1, 1, 12, 6, 13, 5.0), 0);
  EXPECT_EQ(script().hadcol, 1);
  EXPECT_EQ(script().ininuc_modes, (std::vector<int>{1, 3}));
  // A failed collision is attempted again.
  script() = test::StageScript();
  script().hadcol_irej = 1;
  EXPECT_EQ(event(1, 1, 12, 6, 13, 5.0), 1);
  EXPECT_EQ(script().hadcol, 9);
}

TEST_F(DpmEventDriver, LowEnergyNucleusProjectileIsWarnedAndTreatedNormally) {
  hnthre.ehadth = 5.5;
  auto lines = test::dpm_printed([&] { ASSERT_EQ(event(4, 2, 12, 6, 1, 5.0), 0); });
  EXPECT_EQ(script().hadcol, 0);
  EXPECT_EQ(script().chains, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " KKEVNT:   warning! interaction of proj. (m=  4) with target (m= 12)");
  EXPECT_EQ(lines[1], "           at E_lab=  5.0GeV (threshold-energy: 5.5GeV) cannot be handled");
}

TEST_F(DpmEventDriver, NeutralPionsDecayedByTheGeneratorOnlyOutsideTheTransport) {
  dtfrpa.ipi0 = 1;
  ASSERT_EQ(event(1, 1, 1, 1, 1, 20.0), 0);
  EXPECT_EQ(script().decpi0, 1);
  dtflg1.itrspt = 1;
  ASSERT_EQ(event(1, 1, 1, 1, 1, 20.0), 0);
  EXPECT_EQ(script().decpi0, 1);
}

TEST_F(DpmEventDriver, ChainModelsAndTheirStops) {
  dtmodl.mcgene = 1;
  ASSERT_EQ(event(1, 1, 1, 1, 1, 20.0), 0);
  EXPECT_EQ(script().eventa, 1);
  dtmodl.mcgene = 4; // neutrino events: no partons of this generator
  ASSERT_EQ(event(1, 1, 1, 1, 1, 20.0), 0);
  EXPECT_EQ(script().eventd, 1);
  EXPECT_EQ(script().splptn, 1);
  for (const int mc : {3, 7}) {
    dtmodl.mcgene = mc;
    bool stopped = false;
    auto lines = test::dpm_printed([&] { event(1, 1, 1, 1, 1, 20.0); }, &stopped);
    EXPECT_TRUE(stopped) << mc;
    if (mc == 7) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0],
                " KKEVNT:   warning! event-generator   7 not available - program stopped");
    }
  }
  dtmodl = Dtmodl();
}

TEST_F(DpmEventDriver, EnergyAboveTheInitialisationEnergyStopsTheRun) {
  dtglgp.ioglb = 0;
  double e = 10.0, p = 0, ecm = 0;
  dt_ltini(1, 1, e, p, ecm, 1);
  ASSERT_EQ(event(1, 1, 1, 1, 1, 10.0), 0);
  bool stopped = false;
  auto lines = test::dpm_printed([&] { event(1, 1, 1, 1, 1, 20.0); }, &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            " Requested energy (0.200E+02GeV) exceeds initialization energy (0.100E+02GeV) !");
}

} // namespace
} // namespace voran
