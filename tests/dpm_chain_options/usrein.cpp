// At the first event of a run of carbon ions in water, with the run's START state (the
// dual-parton-model generator set up inside the transport): events of carbon-12 on lead-208 at
// 20 GeV per nucleon and of p+p at 30 TeV through the hadronic event step (dt_kkevnt) of the
// default model with diquark breaking through sea pairs (popcorn probabilities 0.5, 0.5, 0.3),
// and p+p events at 200 GeV of this generator's own chains forced single-diffractive.
// In every event the final particles must carry exactly the charge and baryon number of the
// interacting nucleons' c.m. copies (statuses 9 and 10) and their four-momentum within 0.1 GeV;
// breakings (chains replaced, identity 99888) must occur in the carbon-lead events and almost
// every p+p collision must be diffractive. Every
// record the events touch and the random-number
// state are put back afterwards, so that the run goes on as it would.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "../support/dpm_records_kept.hpp"
#include "dpm_conservation/pair_events.hpp"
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
#include "records/dtixch.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "records/rm64cm.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

bool ok = true;

void check(bool good, const char* what, double value) {
  std::printf(" DPMOPTIONS %-55s %12.6g %s\n", what, value, good ? "ok" : "WRONG");
  ok = ok && good;
}

struct Counts {
  int broken = 0, diffractive = 0;
};

// Runs `events` events of the pair and checks the balances.
Counts run_pair(const char* name, int mcgene, int ap, int zp, int at, int zt, double epn,
                int events) {
  const test::DpmPair pair{ap, zp, at, zt, epn};
  test::dpm_pair_setup(pair, mcgene);
  Counts n;
  int rejected = 0, charge = 0, baryon = 0, momentum = 0;
  for (int ev = 0; ev < events; ++ev) {
    const int irej = test::dpm_pair_event(pair, ev);
    if (irej != 0) {
      ++rejected;
      continue;
    }
    const auto& r = dtevt1;
    double in[4] = {}, fin[4] = {};
    int qin = 0, bin = 0, qout = 0, bout = 0;
    bool broken = false;
    for (int i = 1; i <= r.nhkk; ++i) {
      const int s = r.isthkk(i);
      const int idx = dtevt2.idbam(i);
      broken = broken || r.idhkk(i) == 99888;
      if (s == 9 || s == 10) {
        for (int k = 0; k < 4; ++k) in[k] += r.phkk(k + 1, i);
        qin += dtpart.iich(idx);
        bin += dtpart.iibar(idx);
      } else if (s == 1) {
        for (int k = 0; k < 4; ++k) fin[k] += r.phkk(k + 1, i);
        qout += dtpart.iich(idx);
        bout += dtpart.iibar(idx);
      }
    }
    n.broken += broken;
    n.diffractive += dtflg3.iflagd != 0;
    charge += qin != qout;
    baryon += bin != bout;
    double d = 0;
    for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(in[k] - fin[k]));
    momentum += d > 0.1;
    if ((qin != qout || bin != bout || d > 0.1) && charge + baryon + momentum < 5)
      std::printf(" DPMOPTIONS %s event %d: charge %d/%d baryons %d/%d dp %g\n", name, ev, qin,
                  qout, bin, bout, d);
  }
  std::printf(" DPMOPTIONS %s: %d events\n", name, events);
  check(rejected < events / 20, "    rejected events", rejected);
  check(charge == 0, "    events with charge not conserved", charge);
  check(baryon == 0, "    events with baryon number not conserved", baryon);
  check(momentum == 0, "    events off by more than 0.1 GeV in four-momentum", momentum);
  return n;
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  {
    const test::DpmRecordsKept kept;
    // Popcorn probabilities as the card POPCORN 0.15 0.5 0.3 sets them.
    dtfrpa.pdbsea(1) = dtfrpa.pdbsea(2) = 0.5;
    dtfrpa.pdbsea(3) = 0.3;
    for (int k = 1; k <= 3; ++k)
      for (int m = 1; m <= 8; ++m)
        dtdiqb.dbrka(k, m) = dtdiqb.dbrkr(k, m) * dtfrpa.pdbsea(k) / (1.0 - dtfrpa.pdbsea(k));
    Counts c = run_pair("C-12 on Pb-208 20 GeV/n, popcorn", 2, 12, 6, 208, 82, 20.0, 100);
    check(c.broken > 0, "    events with a broken diquark", c.broken);
    c = run_pair("p+p 30 TeV, popcorn", 2, 1, 1, 1, 1, 30000.0, 300);
    dtfrpa = Dtfrpa();
    // Every collision single-diffractive, as the card DIFFRACT 2 sets it.
    dtflg3.isingd = 2;
    c = run_pair("p+p 200 GeV, own chains, single diffraction", 1, 1, 1, 1, 1, 200.0, 300);
    check(c.diffractive > 200, "    diffractive events", c.diffractive);
  }
  dt_modb_forget();
  std::printf(" DPMOPTIONS %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
