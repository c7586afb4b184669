// At the first event of a run of carbon ions in water, with the run's START state (the
// dual-parton-model generator set up inside the transport): 10^3 events of carbon-12 on
// lead-208 at 20 GeV per nucleon are built up to their chain-end partons, on Glauber tables of
// the same pair computed here: every configuration wounds nucleons on both sides, each nucleus
// rests as a whole, the partons of every wounded nucleon carry x fractions adding up to 1, and
// the chain-end partons carry the four-momentum of their nucleons in the nucleon-nucleon c.m.
// frame (the generator's own check at position 10, which stops the run when it fails). Every
// record the events touch and the random-number state are put back afterwards, so that the run
// goes on as it would.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "../support/dpm_records_kept.hpp"
#include "dpm/dpm_events.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/glauber.hpp"
#include "dpm/glauber_event.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/partons.hpp"
#include "records/dtchai.hpp"
#include "records/dtchsy.hpp"
#include "records/dtdpmf.hpp"
#include "records/dtdpmx.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglif.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/rm64cm.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

bool ok = true;

void check(bool good, const char* what, double value) {
  std::printf(" DPMPARTONS %-55s %12.6g %s\n", what, value, good ? "ok" : "WRONG");
  ok = ok && good;
}

void carbon_on_lead() {
  constexpr int events = 1000, ap = 12, zp = 6, at = 208, zt = 82;
  dtmodl.mcgene = 1; // the generator's own hadron-nucleon cross sections
  dtglgp.ioglb = 0;  // tables computed here, not read from a table file
  dtglgp.jstatb = 200;
  dt_modb_forget();
  double epn = 20.0, ppn = 0, ecm = 0;
  dt_ltini(1, 1, epn, ppn, ecm, 1);
  dt_xsglau(ap, at, 1, 0.0, 0.0, dtltra.umo, 1, 1, -1);
  auto& pr = dtprta;
  pr.ip = ap;
  pr.ipz = zp;
  pr.it = at;
  pr.itz = zt;
  pr.ijproj = pr.ibproj = 1;
  pr.ijtarg = pr.ibtarg = 1;
  dtflg1.lemcck = true;
  auto& np = dtnpot;
  np.pfermp(1) = np.pfermn(1) = 0.22;
  np.pfermp(2) = np.pfermn(2) = 0.27;
  int unwounded = 0, restless = 0, unclosed = 0, chainless = 0;
  double worst_sum = 0, worst_rest = 0, collisions = 0, systems = 0;
  for (int ev = 0; ev < events; ++ev) {
    double b = 0;
    int nn = 0, na = 0, nb = 0;
    dt_glaube(ap, at, 1, b, nn, na, nb, dtglif.jssh.data(), dtglif.jtsh.data(), -1);
    unwounded += na < 1 || nb < 1;
    collisions += nn;
    dtevno.nevent = ev + 2;
    dt_evtini();
    dtglcp.bimpac = b;
    dt_ininuc(1, ap, zp, dtnuco.pkoo.data(), dtglif.jssh.data(), 1);
    dt_ininuc(1, at, zt, dtnuco.tkoo.data(), dtglif.jtsh.data(), 2);
    double rest[2][3] = {};
    for (int e = 1; e <= ap + at; ++e)
      for (int k = 1; k <= 3; ++k) rest[e > ap][k - 1] += dtevt1.phkk(k, e);
    double rw = 0;
    for (auto& s : rest)
      for (double v : s) rw = std::max(rw, std::abs(v));
    worst_rest = std::max(worst_rest, rw);
    restless += rw > 1e-12;
    dt_splptn(nn);
    const auto& x = dtdpmx;
    const auto& o = dtdpm0;
    const auto& d = dtdpmi;
    std::vector<double> sp(ap + 1, 0.0), st(at + 1, 0.0);
    for (int k = 1; k <= d.ixpv; ++k) sp[o.ifrovp(k)] += x.xpvq(k) + x.xpvd(k);
    for (int k = 1; k <= d.ixps; ++k) sp[o.ifrosp(k)] += x.xpsq(k) + x.xpsaq(k);
    for (int k = 1; k <= d.ixtv; ++k) st[o.ifrovt(k)] += x.xtvq(k) + x.xtvd(k);
    for (int k = 1; k <= d.ixts; ++k) st[o.ifrost(k)] += x.xtsq(k) + x.xtsaq(k);
    for (int n = 1; n <= ap; ++n)
      if (dtglif.jssh(n) > 0) worst_sum = std::max(worst_sum, std::abs(sp[n] - 1.0));
    for (int n = 1; n <= at; ++n)
      if (dtglif.jtsh(n) > 0) worst_sum = std::max(worst_sum, std::abs(st[n] - 1.0));
    dt_nuc2cm();
    int ncsy = 0, irej = 0;
    dt_getptn(ap, nn, ncsy, irej);
    unclosed += irej != 0;
    chainless += ncsy < 1;
    systems += ncsy;
  }
  check(unwounded == 0, "configurations without wounded nucleons on a side", unwounded);
  check(restless == 0, "nuclei not at rest as a whole", restless);
  check(true, "    (largest summed momentum component, GeV/c)", worst_rest);
  check(worst_sum < 1e-12, "largest deviation of a nucleon's x sum from 1", worst_sum);
  check(unclosed == 0 && chainless == 0, "events without closed chain pairs", unclosed + chainless);
  check(true, "    mean collisions per event", collisions / events);
  check(systems > 0, "    mean chain systems per event", systems / events);
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  {
    const test::DpmRecordsKept kept;
    carbon_on_lead();
  }
  dt_modb_forget();
  std::printf(" DPMPARTONS %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
