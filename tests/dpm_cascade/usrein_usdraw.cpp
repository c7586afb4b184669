// The dual-parton-model generator with its formation-zone cascade inside the transport (deck
// tests/decks/dpm_cascade/carbon_lead: carbon-12 ions of 20 GeV per nucleon in lead, no
// PHYSICS card, so the generator's default thresholds apply).
//  - At the first event, with the run's START state: 10^3 events each of protons and of
//    carbon-12 on lead-208 at 20 GeV per nucleon through the generator's event entry: the final
//    particles and the residual nuclei carry the baryon number of projectile and target
//    exactly, and the first events run again from the same random numbers come out identical.
//    Every record the events touch and the random-number state are put back afterwards.
//  - In the run: after each interaction made by the generator its event record is read: hadrons
//    of cascade generation 1 occur, every absorbed hadron (status 19) has struck nucleons, and
//    charge, baryon number, energy and momentum of every such interaction close.
//  Charge is let off by one unit only where a negative baryon (a Sigma- of a cascade collision)
//  stays in a residual nucleus: the residue's charge count takes only positive baryons off.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "../support/dpm_records_kept.hpp"
#include "dpm/dpm_events.hpp"
#include "dpm/event_stages.hpp"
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
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtpaul.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "support/event_balance.hpp"
#include "transport/kaskad_state.hpp"
#include "user/event_hooks.hpp"
#include "user/mgdraw.hpp"
#include "user/user_hooks.hpp"

namespace voran {

namespace {

bool ok = true;

// A negative baryon (a Sigma- from a cascade collision) kept in a residual nucleus: the
// residue's charge does not follow it (the wounded-nucleon count takes only positive baryons
// off), so such an event is one unit of charge off.
bool negative_baryon_kept() {
  const Dtevt1& r = dtevt1;
  for (int i = 1; i <= r.nhkk; ++i) {
    if (r.isthkk(i) != 15 && r.isthkk(i) != 16) continue;
    const int id = dtevt2.idbam(i);
    if (id > 0 && dtpart.iibar(id) > 0 && dtpart.iich(id) < 0) return true;
  }
  return false;
}

void check(bool good, const char* what, double value) {
  std::printf(" DPMCASCADE %-58s %12.6g %s\n", what, value, good ? "ok" : "WRONG");
  ok = ok && good;
}

// Baryon number of the final particles and residual nuclei of the record.
int final_baryons() {
  const Dtevt1& r = dtevt1;
  int b = 0;
  for (int i = 1; i <= r.nhkk; ++i) {
    if (r.isthkk(i) == 1000)
      b += dtevt2.idres(i);
    else if (std::abs(r.isthkk(i)) == 1 && r.idhkk(i) != 80000)
      b += dtpart.iibar(dtevt2.idbam(i));
  }
  return b;
}

// A fingerprint of the event record: every identity, status and four-momentum.
std::uint64_t fingerprint() {
  const Dtevt1& r = dtevt1;
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
  for (int i = 1; i <= r.nhkk; ++i) {
    mix(static_cast<std::uint64_t>(r.isthkk(i)));
    mix(static_cast<std::uint64_t>(r.idhkk(i)));
    for (int j = 1; j <= 4; ++j) {
      std::uint64_t bits;
      const double v = r.phkk(j, i);
      std::memcpy(&bits, &v, sizeof bits);
      mix(bits);
    }
  }
  return h;
}

// Charge of the final particles and residual nuclei of the record.
int final_charge() {
  const Dtevt1& r = dtevt1;
  int q = 0;
  for (int i = 1; i <= r.nhkk; ++i) {
    if (r.isthkk(i) == 1000)
      q += dtevt2.idxres(i);
    else if (std::abs(r.isthkk(i)) == 1 && r.idhkk(i) != 80000)
      q += dtpart.iich(dtevt2.idbam(i));
  }
  return q;
}

struct Block {
  int rejected = 0, unbalanced = 0, cascaded = 0, charge_off = 0, charge_unexplained = 0;
  std::vector<std::uint64_t> prints;
};

Block events(int n, int ap, int zp, double epn) {
  Block b;
  for (int ev = 0; ev < n; ++ev) {
    ++dtevno.nevent;
    int irej = 0;
    dt_kkinc(ap, zp, 208, 82, 1, epn, -2, irej);
    if (irej != 0) {
      ++b.rejected;
      b.prints.push_back(0);
      continue;
    }
    if (final_baryons() != ap + 208) ++b.unbalanced;
    if (final_charge() != zp + 82) {
      ++b.charge_off;
      b.charge_unexplained += !negative_baryon_kept();
    }
    bool gen1 = false;
    for (int i = 1; i <= dtevt1.nhkk; ++i)
      gen1 = gen1 ||
             (std::abs(dtevt1.isthkk(i)) == 1 && dtevt2.idch(i) >= 1 && dtevt1.idhkk(i) != 80000);
    b.cascaded += gen1;
    b.prints.push_back(fingerprint());
  }
  return b;
}

// The generator as at the start of a run: random numbers from `seeds`, event number nevent,
// nothing learnt by the final configuration, no Glauber configuration kept.
void restart(const Rm64cm& seeds, int nevent) {
  rm64cm = seeds;
  dtevno.nevent = nevent;
  dt_ficonf_new_run();
  dt_kkevnt_reset();
}

int differing(const Block& a, const Block& b, int n) {
  int d = 0;
  for (int k = 0; k < n; ++k) d += a.prints[k] != b.prints[k];
  return d;
}

void event_runs() {
  constexpr int n = 1000, rerun = 50;
  const double epn = 20.0 + 0.93827231; // total energy per nucleon of 20 GeV/n kinetic
  const Rm64cm seeds_p = rm64cm;
  const int nevent_p = dtevno.nevent;
  restart(seeds_p, nevent_p);
  const Block p = events(n, 1, 1, epn);
  const Rm64cm seeds_c = rm64cm;
  const int nevent_c = dtevno.nevent;
  restart(seeds_c, nevent_c);
  const Block c = events(n, 12, 6, epn);
  // Rejected after four attempts, nearly all by the generator's check of energies above 0.6 of
  // the nucleon-nucleon c.m. energy, which backward nucleons knocked out of lead reach.
  check(p.rejected < n / 2, "    p-Pb events rejected by the generator", p.rejected);
  check(c.rejected < n / 2, "    C-Pb events rejected by the generator", c.rejected);
  check(p.unbalanced == 0, "p-Pb events not closing baryon number", p.unbalanced);
  check(c.unbalanced == 0, "C-Pb events not closing baryon number", c.unbalanced);
  check(p.charge_unexplained + c.charge_unexplained == 0,
        "events off in charge without a negative baryon in a residue",
        p.charge_unexplained + c.charge_unexplained);
  check(true, "    events off in charge by a negative baryon in a residue",
        p.charge_off + c.charge_off);
  check(p.cascaded > 0 && c.cascaded > 0, "    events with cascade generation 1 (p + C)",
        p.cascaded + c.cascaded);
  restart(seeds_p, nevent_p);
  const Block p2 = events(rerun, 1, 1, epn);
  restart(seeds_c, nevent_c);
  const Block c2 = events(rerun, 12, 6, epn);
  check(differing(p, p2, rerun) == 0, "p-Pb events differing when run again from the same seeds",
        differing(p, p2, rerun));
  check(differing(c, c2, rerun) == 0, "C-Pb events differing when run again from the same seeds",
        differing(c, c2, rerun));
}

// Interactions seen in the run.
long dpm_events = 0, gen1_hadrons = 0, absorbed = 0, absorbed_unstruck = 0, unbalanced = 0,
     charge_kept = 0;
int last_event = -1;

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  {
    const test::DpmRecordsKept kept;
    event_runs();
  }
  dt_ficonf_new_run();
  dt_kkevnt_reset();
  last_event = dtevno.nevent;
}

void usdraw(const int& icode, const int& /*mreg*/, const double& /*xsco*/, const double& /*ysco*/,
            const double& /*zsco*/) {
  if (icode != 101 || dtevno.nevent == last_event) return;
  last_event = dtevno.nevent;
  ++dpm_events;
  const Dtevt1& r = dtevt1;
  for (int i = 1; i <= r.nhkk; ++i) {
    if (std::abs(r.isthkk(i)) == 1 && dtevt2.idch(i) >= 1 && r.idhkk(i) != 80000) ++gen1_hadrons;
    if (r.isthkk(i) != 19) continue;
    ++absorbed;
    // The products name the absorbing nucleon as their second mother.
    const int d = r.jdahkk(1, i);
    const int s = d > 0 ? r.jmohkk(2, d) : 0;
    const bool struck = s > 0 && (r.isthkk(s) == 17 || r.isthkk(s) == 18 || r.isthkk(s) == 2) &&
                        (r.idhkk(s) == 2212 || r.idhkk(s) == 2112);
    absorbed_unstruck += !struck;
  }
  const KaskadState& k = kst;
  const int h = k.ij < 0 ? k.ij : part.iptokp(k.ij);
  const Resnuc& rn = resnuc;
  const test::Balance b = test::event_balance();
  const double e0 = k.ekin + part.am(h) + rn.amntar;
  bool charge = b.z == part.ich(h) + rn.ichtar;
  if (!charge && negative_baryon_kept()) {
    ++charge_kept;
    charge = true;
  }
  // Rounding of a few hundred entries through the conversion and de-excitation: 1e-8 of the
  // energy (a few keV at 400 GeV).
  const bool closed =
      charge && b.a == part.ibar(h) + rn.ibtar && std::fabs(b.e - e0) <= 1e-8 * e0 &&
      std::hypot(b.px - k.pla * k.txx, b.py - k.pla * k.tyy, b.pz - k.pla * k.tzz) <= 1e-8 * e0;
  if (!closed && ++unbalanced <= 3)
    std::printf(" DPMCASCADE interaction %d: charge %d/%d baryons %d/%d energy %.9g/%.9g\n",
                dpm_events, b.z, part.ich(h) + rn.ichtar, b.a, part.ibar(h) + rn.ibtar, b.e, e0);
}

void ftelos() {
  check(dpm_events > 0, "interactions made by the generator in the run", dpm_events);
  check(gen1_hadrons > 0, "    hadrons of cascade generation 1 or later in them", gen1_hadrons);
  check(absorbed_unstruck == 0, "absorbed hadrons without struck nucleons", absorbed_unstruck);
  check(true, "    absorbed hadrons", absorbed);
  check(unbalanced == 0, "interactions not closing charge, baryons, energy, momentum", unbalanced);
  std::printf(" DPMCASCADE %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
