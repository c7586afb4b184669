// From the Glauber configuration of an event to its chain-end partons: carbon-12 on lead-208 at
// 20 GeV per nucleon on the Glauber tables of the same pair. Every configuration wounds
// nucleons on both sides, the nucleons of each nucleus rest as a whole, every wounded nucleon's
// partons carry x fractions adding up to 1, and the chain-end partons pass the four-momentum
// check against their nucleons (position 10).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/glauber.hpp"
#include "dpm/glauber_event.hpp"
#include "dpm/partons.hpp"
#include "parton_support.hpp"
#include "records/dtglcp.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"

namespace voran {
namespace {

TEST(DpmGlauberPartons, CarbonOnLeadEventsCloseFromGeometryToChainEnds) {
  // The generator's records and caches go back to their defaults when the test ends, however it
  // ends: the nucleus-nucleus set-up of a later test starts from them.
  struct Defaults {
    ~Defaults() {
      test::reset_partons();
      dt_modb_forget();
      dtimpa = Dtimpa();
      dtsta3 = Dtsta3();
    }
  } defaults;
  test::reset_partons(24680);
  dtimpa = Dtimpa();
  dtsta3 = Dtsta3();
  dt_modb_forget();
  dtmodl.mcgene = 1;
  dtglgp.jstatb = 200;
  const double ecm = std::sqrt(2 * 0.938 * (20.0 + 0.938));
  dt_xsglau(12, 208, 1, 0.0, 0.0, ecm, 1, 1, -1);
  dtltra.umo = ecm;
  auto& pr = dtprta;
  pr.ip = 12;
  pr.ipz = 6;
  pr.it = 208;
  pr.itz = 82;
  pr.ijproj = pr.ibproj = 1;
  dtflg1.lemcck = true;
  dtnpot.pfermp(1) = dtnpot.pfermn(1) = 0.22;
  dtnpot.pfermp(2) = dtnpot.pfermn(2) = 0.26;
  for (int ev = 0; ev < 200; ++ev) {
    double b = 0;
    int nn = 0, np = 0, nt = 0;
    dt_glaube(12, 208, 1, b, nn, np, nt, dtglif.jssh.data(), dtglif.jtsh.data(), -1);
    ASSERT_GE(np, 1);
    ASSERT_GE(nt, 1);
    dt_evtini();
    dtglcp.bimpac = b;
    dt_ininuc(1, 12, 6, dtnuco.pkoo.data(), dtglif.jssh.data(), 1);
    dt_ininuc(1, 208, 82, dtnuco.tkoo.data(), dtglif.jtsh.data(), 2);
    double sum[2][3] = {};
    for (int e = 1; e <= 220; ++e)
      for (int k = 1; k <= 3; ++k) sum[e > 12][k - 1] += dtevt1.phkk(k, e);
    for (auto& s : sum)
      for (double v : s) EXPECT_NEAR(v, 0.0, 1e-13);
    dt_splptn(nn);
    const auto& x = dtdpmx;
    std::vector<double> sp(13, 0.0), st(209, 0.0);
    for (int k = 1; k <= dtdpmi.ixpv; ++k) sp[dtdpm0.ifrovp(k)] += x.xpvq(k) + x.xpvd(k);
    for (int k = 1; k <= dtdpmi.ixps; ++k) sp[dtdpm0.ifrosp(k)] += x.xpsq(k) + x.xpsaq(k);
    for (int k = 1; k <= dtdpmi.ixtv; ++k) st[dtdpm0.ifrovt(k)] += x.xtvq(k) + x.xtvd(k);
    for (int k = 1; k <= dtdpmi.ixts; ++k) st[dtdpm0.ifrost(k)] += x.xtsq(k) + x.xtsaq(k);
    for (int n = 1; n <= 12; ++n)
      if (dtglif.jssh(n) > 0) EXPECT_NEAR(sp[n], 1.0, 1e-12);
    for (int n = 1; n <= 208; ++n)
      if (dtglif.jtsh(n) > 0) EXPECT_NEAR(st[n], 1.0, 1e-12);
    // The interacting nucleons in the nucleon-nucleon c.m. frame.
    for (int i = 1; i <= 220; ++i) {
      const int s = dtevt1.isthkk(i);
      if (s != 11 && s != 12) continue;
      const double m = dtpart.aam(dtevt2.idbam(i)), e = 0.5 * ecm;
      dt_evtput(s - 2, dtevt1.idhkk(i), i, 0, 0.0, 0.0,
                std::sqrt(e * e - m * m) * (s == 11 ? 1 : -1), e, 0, 0, 0);
    }
    int ncsy = 0, irej = -1;
    dt_getptn(12, nn, ncsy, irej); // stops the run when the check at position 10 fails
    EXPECT_EQ(irej, 0);
    EXPECT_GE(ncsy, 1);
  }
}

} // namespace
} // namespace voran
