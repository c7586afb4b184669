// At the first event of a run of carbon ions in water, with the run's START state (the
// dual-parton-model generator set up inside the transport): events of p+p at 30 TeV and of
// carbon-12 on lead-208 at 20 GeV per nucleon are generated through the hadronic event step
// (dt_kkevnt) on Glauber tables of each pair computed here, in the default model and with this
// generator's own chains only. In every event the final particles
// must carry exactly the charge and baryon number of the interacting nucleons' c.m. copies
// (statuses 9 and 10) and their four-momentum within 0.1 GeV; a rerun from the same random
// state must give the same events. Every record the events touch and the random-number state
// are put back afterwards, so that the run goes on as it would.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "../support/dpm_records_kept.hpp"
#include "dpm/dpm_events.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/glauber.hpp"
#include "dpm/glauber_event.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/partons.hpp"
#include "pair_events.hpp"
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
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/rm64cm.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

bool ok = true;

void check(bool good, const char* what, double value) {
  std::printf(" DPMCONSERV %-55s %12.6g %s\n", what, value, good ? "ok" : "WRONG");
  ok = ok && good;
}

// One event's final particles as (code, four-momentum) for the rerun comparison.
struct Final {
  int id;
  double p[4];
};

// Runs `events` events of the pair and checks the balances; returns the final particles of all
// events in order.
std::vector<Final> run_pair(const char* name, int mcgene, int ap, int zp, int at, int zt,
                            double epn, int events) {
  const test::DpmPair pair{ap, zp, at, zt, epn};
  test::dpm_pair_setup(pair, mcgene);
  std::vector<Final> out;
  int rejected = 0, charge = 0, baryon = 0, momentum = 0, empty = 0;
  double worst = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int ev = 0; ev < events; ++ev) {
    const int irej = test::dpm_pair_event(pair, ev);
    if (irej != 0) {
      ++rejected;
      continue;
    }
    const auto& r = dtevt1;
    double in[4] = {}, fin[4] = {};
    int qin = 0, bin = 0, qout = 0, bout = 0, nfin = 0;
    for (int i = 1; i <= r.nhkk; ++i) {
      const int s = r.isthkk(i);
      const int idx = dtevt2.idbam(i);
      if (s == 9 || s == 10) {
        for (int k = 0; k < 4; ++k) in[k] += r.phkk(k + 1, i);
        qin += dtpart.iich(idx);
        bin += dtpart.iibar(idx);
      } else if (s == 1) {
        ++nfin;
        for (int k = 0; k < 4; ++k) fin[k] += r.phkk(k + 1, i);
        qout += dtpart.iich(idx);
        bout += dtpart.iibar(idx);
        out.push_back({r.idhkk(i), {r.phkk(1, i), r.phkk(2, i), r.phkk(3, i), r.phkk(4, i)}});
      }
    }
    empty += nfin == 0;
    charge += qin != qout;
    baryon += bin != bout;
    double d = 0;
    for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(in[k] - fin[k]));
    worst = std::max(worst, d);
    momentum += d > 0.1;
    if ((qin != qout || bin != bout || d > 0.1) && charge + baryon + momentum < 5)
      std::printf(" DPMCONSERV %s event %d: charge %d/%d baryons %d/%d dp %g\n", name, ev, qin,
                  qout, bin, bout, d);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // The time includes the checks of every event, a small part of it.
  std::printf(" DPMCONSERV %s: %d events, %.3f ms per event\n", name, events, ms / events);
  check(rejected == 0, "    rejected events", rejected);
  check(empty == 0, "    events without final particles", empty);
  check(charge == 0, "    events with charge not conserved", charge);
  check(baryon == 0, "    events with baryon number not conserved", baryon);
  check(momentum == 0, "    events off by more than 0.1 GeV in four-momentum", momentum);
  check(true, "    (largest four-momentum deviation, GeV)", worst);
  return out;
}

void pair_twice(const char* name, int mcgene, int ap, int zp, int at, int zt, double epn,
                int events) {
  const auto seed = std::make_unique<Rm64cm>(rm64cm);
  const auto first = run_pair(name, mcgene, ap, zp, at, zt, epn, events);
  rm64cm = *seed;
  const auto second = run_pair(name, mcgene, ap, zp, at, zt, epn, events);
  bool same = first.size() == second.size();
  for (std::size_t i = 0; same && i < first.size(); ++i)
    same =
        first[i].id == second[i].id && std::memcmp(first[i].p, second[i].p, sizeof first[i].p) == 0;
  check(same && !first.empty(), "    rerun from the same seeds gives the same events",
        double(first.size()));
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  {
    const test::DpmRecordsKept kept;
    pair_twice("p+p 30 TeV", 2, 1, 1, 1, 1, 30000.0, 1000);
    pair_twice("C-12 on Pb-208 20 GeV/n", 2, 12, 6, 208, 82, 20.0, 1000);
    pair_twice("p+p 30 TeV, own chains", 1, 1, 1, 1, 1, 30000.0, 200);
    pair_twice("C-12 on Pb-208 20 GeV/n, own chains", 1, 12, 6, 208, 82, 20.0, 200);
  }
  dt_modb_forget();
  std::printf(" DPMCONSERV %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
