// Glauber configurations feed the parton stage: carbon-12 on lead-208 at 20 GeV per nucleon
// through the event driver, with impact parameters from the generator's own tables, up to the
// chain-end partons (the chain stage, not built yet, stops the event there). Every event has
// wounded nucleons on both sides, partons for every interacting nucleon, and the partons of a
// nucleon share its four-momentum (their momentum fractions sum to 1), charge and baryon
// number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "dpm/dpm_events.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/glauber_event.hpp"
#include "dpm/kinematics.hpp"
#include "parton_support.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace {

// Three times the charge and the baryon number of a PDG quark or diquark code.
int charge3(int id) {
  auto q = [](int f) { return f % 2 == 0 ? 2 : -1; };
  const int a = std::abs(id), sign = id < 0 ? -1 : 1;
  if (a <= 6) return sign * q(a);
  return sign * (q(a / 1000) + q(a / 100 % 10));
}
int baryon3(int id) { return (std::abs(id) <= 6 ? 1 : 2) * (id < 0 ? -1 : 1); }

TEST(DpmGlauberPartons, CarbonOnLeadEventsReachTheChainStageWithClosedNucleons) {
  test::reset_partons(24680);
  dt_kkevnt_reset();
  dt_modb_forget();
  dtmodl.mcgene = 1; // the generator's own chains: their stage stops the event
  Dtprta& s = dtprta;
  s.ip = 12;
  s.ipz = 6;
  s.it = 208;
  s.itz = 82;
  s.ijproj = s.ijtarg = s.ibproj = s.ibtarg = 1;
  double epn = 20.0, ppn = 0.0, ecm = 0.0;
  dt_ltini(1, 1, epn, ppn, ecm, 1);
  dt_nclpot(s.ipz, s.ip, s.itz, s.it, 0.0, 0.0, 0);
  dtglgp.jstatb = 30;
  dt_xsglau(12, 208, 1, 0.0, 0.0, dtltra.umo, 1, 1, -1);
  constexpr int kEvents = 100;
  int reached = 0;
  double collisions = 0;
  for (int ev = 1; ev <= kEvents; ++ev) {
    dtevno.nevent = ev;
    int irej = 0;
    try {
      dt_kkevnt(-1, irej);
      ADD_FAILURE() << "the chain stage is expected to stop the event";
    } catch (const rt::Stop&) { ++reached; }
    const Dtglcp& g = dtglcp;
    EXPECT_GE(g.nwasam, 1);
    EXPECT_GE(g.nwbsam, 1);
    EXPECT_GE(g.nwtsam, std::max(g.nwasam, g.nwbsam));
    EXPECT_LE(g.bimpac, dtglam.bmax(1));
    // The interacting nucleons in the c.m. frame and the partons after them.
    const Dtevt1& r = dtevt1;
    const int first = dtevt2.npoint(2);
    ASSERT_GT(first, 0);
    int cm = 0;
    for (int e = 1; e < first; ++e) cm += r.isthkk(e) == 9 || r.isthkk(e) == 10;
    EXPECT_EQ(cm, g.nwaacc + g.nwbacc);
    std::map<int, std::vector<double>> p;
    std::map<int, int> q3, b3;
    for (int e = first; e <= r.nhkk; ++e) {
      const int mo = r.jmohkk(1, e);
      auto& sum = p[mo];
      sum.resize(4);
      for (int k = 0; k < 4; ++k) sum[k] += r.phkk(k + 1, e);
      q3[mo] += charge3(r.idhkk(e));
      b3[mo] += baryon3(r.idhkk(e));
    }
    EXPECT_GT(cm, 1);
    EXPECT_EQ(static_cast<int>(p.size()), cm) << "event " << ev;
    // Four chain-end partons per chain system: the stage before the chains was completed.
    EXPECT_GE(dtsta3.ncsy, 1);
    EXPECT_EQ(r.nhkk - first + 1, 4 * dtsta3.ncsy);
    collisions += g.nwtsam;
    for (auto& [mo, sum] : p) {
      ASSERT_TRUE(r.isthkk(mo) == 9 || r.isthkk(mo) == 10);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(sum[k], r.phkk(k + 1, mo), 1e-9);
      const int idx = dtevt2.idbam(mo);
      EXPECT_EQ(q3[mo], idx == 1 ? 3 : 0) << "nucleon entry " << mo;
      EXPECT_EQ(b3[mo], 3) << "nucleon entry " << mo;
    }
  }
  EXPECT_EQ(reached, kEvents);
  // Minimum-bias carbon on lead makes tens of collisions.
  EXPECT_GT(collisions / kEvents, 5.0);
  EXPECT_LT(collisions / kEvents, 100.0);
}

} // namespace
} // namespace voran
