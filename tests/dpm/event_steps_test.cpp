// The small steps of the event driver: the centrality test of a Glauber configuration, the copy
// of the interacting nucleons into the nucleon-nucleon c.m. frame and the final boost into the
// laboratory.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/dpm_events.hpp"
#include "dpm/event_record.hpp"
#include "dpm_support.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtglcp.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace {

class DpmEventSteps : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dtimpa = Dtimpa();
    dtsta1 = Dtsta1();
    dtsta3 = Dtsta3();
    dtglcp = Dtglcp();
    dtevno = Dtevno();
    dtevno.nevent = 2;
    dt_evtini();
    double e = 50.0, p = 0, ecm = 0;
    dt_ltini(1, 1, e, p, ecm, 1);
  }
  void TearDown() override { dtimpa = Dtimpa(); }
};

TEST_F(DpmEventSteps, CentralityThresholds) {
  struct Case {
    int icentr, ip, it, np, nt, iback;
  };
  const Case cases[] = {
      {1, 16, 16, 13, 16, 0}, {2, 16, 16, 13, 16, 1}, // 16 - 16/4 = 12, 16 - 16/8 = 14
      {2, 16, 16, 14, 1, 0},  {1, 16, 16, 11, 16, 1}, {1, 8, 208, 7, 50, 0},
      {1, 8, 208, 6, 50, 1},                          // light projectile: IP - 1
      {1, 12, 208, 10, 9, 0}, {1, 12, 208, 9, 9, 1},  // 9..16: IP - 2
      {1, 20, 208, 17, 9, 0}, {1, 20, 208, 16, 9, 1}, // 17..31: IP - 3
      {1, 32, 100, 31, 9, 0}, {1, 32, 100, 30, 9, 1}, // 32 on a light target: IP - 1
      {1, 32, 208, 31, 9, 1}, {1, 32, 208, 32, 9, 0}, // on a heavy one: all wounded
      {2, 32, 208, 29, 9, 0}, {2, 32, 208, 28, 9, 1}, // second table: IP - 3
      {2, 40, 208, 35, 9, 0}, {2, 40, 208, 34, 9, 1}, // beyond 32: IP - 5
      {1, 40, 120, 39, 9, 0}, {1, 40, 120, 38, 9, 1}, {1, 32, 32, 22, 22, 0},
      {1, 32, 32, 22, 21, 1}, {2, 32, 32, 21, 30, 1}, {1, 18, 16, 16, 5, 0},
      {1, 18, 16, 15, 5, 1}, // slightly heavier projectile: IP - IP/8
      {1, 40, 16, 0, 0, 0},  // much heavier projectile: never
  };
  for (const Case& c : cases) {
    dtimpa.icentr = c.icentr;
    int iback = -1;
    const int tested = dtsta1.iccpro;
    dt_chkcen(c.ip, c.it, c.np, c.nt, iback);
    EXPECT_EQ(iback, c.iback) << c.icentr << ": " << c.ip << " on " << c.it << " with " << c.np
                              << ", " << c.nt;
    EXPECT_EQ(dtsta1.iccpro, tested + 1);
  }
}

TEST_F(DpmEventSteps, InteractingNucleonsMeetHeadOnInTheCmFrame) {
  const double m = dtpart.aam(1);
  // Projectile nucleons at rest in their nucleus, target nucleons in theirs; one spectator each.
  dt_evtput(11, 2212, 0, 0, 0.0, 0.0, 0.0, m, 0, 0, 0);
  dt_evtput(13, 2212, 0, 0, 0.0, 0.0, 0.0, m, 0, 0, 0);
  dt_evtput(12, 2212, 0, 0, 0.0, 0.0, 0.0, m, 0, 0, 0);
  dt_evtput(12, 2212, 0, 0, 0.05, 0.0, 0.0, std::sqrt(m * m + 0.0025), 0, 0, 0);
  dt_evtput(14, 2212, 0, 0, 0.0, 0.0, 0.0, m, 0, 0, 0);
  dt_nuc2cm();
  EXPECT_EQ(dtevt2.npoint(1), 6);
  ASSERT_EQ(dtevt1.nhkk, 8);
  EXPECT_EQ(dtevt1.isthkk(6), 9);
  EXPECT_EQ(dtevt1.isthkk(7), 10);
  EXPECT_EQ(dtevt1.isthkk(8), 10);
  EXPECT_EQ(dtevt1.jmohkk(1, 6), 1);
  EXPECT_EQ(dtevt1.jmohkk(1, 8), 4);
  // The pair of nucleons at rest has the c.m. energy and no momentum.
  EXPECT_NEAR(dtevt1.phkk(4, 6) + dtevt1.phkk(4, 7), dtltra.umo, 1e-9);
  EXPECT_NEAR(dtevt1.phkk(3, 6) + dtevt1.phkk(3, 7), 0.0, 1e-9);
  EXPECT_NEAR(dtevt1.phkk(5, 8), m, 1e-9);
  EXPECT_EQ(dtglcp.nwaacc, 1);
  EXPECT_EQ(dtglcp.nwbacc, 2);
  EXPECT_EQ(dtglcp.nwtacc, 2);
  EXPECT_EQ(dtsta3.icwp, 1);
  EXPECT_EQ(dtsta3.icwt, 2);
  EXPECT_EQ(dtsta1.icdpr, 1);
  EXPECT_EQ(dtsta1.icdta, 2);
}

TEST_F(DpmEventSteps, AnEventWithoutInteractingTargetNucleonStops) {
  dt_evtput(11, 2212, 0, 0, 0.0, 0.0, 0.0, dtpart.aam(1), 0, 0, 0);
  dt_evtput(14, 2212, 0, 0, 0.0, 0.0, 0.0, dtpart.aam(1), 0, 0, 0);
  bool stopped = false;
  test::dpm_printed([] { dt_nuc2cm(); }, &stopped);
  EXPECT_TRUE(stopped);
}

TEST_F(DpmEventSteps, FinalEntriesBoostedIntoTheLaboratory) {
  const double m = dtpart.aam(1);
  // The two nucleons of the collision as final protons in the c.m. frame, after a chain entry.
  dt_evtput(111, 88888, 0, 0, 0.0, 0.0, 3.0, 7.0, 0, 0, 0);
  dtevt2.npoint(4) = 2;
  const double pcm = dtltra.ppcm;
  dt_evtput(1, 2212, 0, 0, 0.1, 0.0, pcm, 0.5 * dtltra.umo, 0, 0, 0);
  dt_evtput(1, 2212, 0, 0, -0.1, 0.0, -pcm, 0.5 * dtltra.umo, 0, 0, 0);
  dt_evtput(2, 113, 0, 0, 0.0, 0.0, 1.0, 2.0, 0, 0, 0);
  dt_lt2lab();
  // Energy and momentum of the laboratory: the beam nucleon and the target nucleon at rest.
  EXPECT_NEAR(dtevt1.phkk(4, 2) + dtevt1.phkk(4, 3), dtltra.eproj + m, 1e-9);
  EXPECT_NEAR(dtevt1.phkk(3, 2) + dtevt1.phkk(3, 3), dtltra.pproj, 1e-9);
  EXPECT_EQ(dtevt1.phkk(1, 2), 0.1);
  EXPECT_EQ(dtevt1.phkk(3, 1), 3.0); // before the fragmentation products: untouched
  EXPECT_EQ(dtevt1.phkk(3, 4), 1.0); // a decayed hadron: untouched
  dtevt2.npoint(4) = 0;
  const double e2 = dtevt1.phkk(4, 2);
  dt_lt2lab();
  EXPECT_EQ(dtevt1.phkk(4, 2), e2);
}

} // namespace
} // namespace voran
