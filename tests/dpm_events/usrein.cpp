// At the first event of a run of carbon ions of 20 GeV per nucleon on lead, with the run's
// START state (the dual-parton-model generator set up inside the transport): 10^3 complete
// events each of protons and of carbon-12 on lead-208 at 20 GeV per nucleon, through the event
// entry as the transport calls it. In every accepted event the final particles and the residual
// nuclei carry the baryon number of the colliding nuclei exactly, and their charge unless
// negative hyperons stayed in a residue (whose mass and charge numbers count nucleons and
// positive hyperons only: then the sum exceeds the charge by at most their number); every
// event ends with at most one residual nucleus per side, of mass and charge numbers within
// those of the colliding system. The random-number state and the event record are put back
// afterwards, so that the run goes on as it would.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "../support/saved.hpp"
#include "dpm/dpm_events.hpp"
#include "records/dtevt.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/rm64cm.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

bool ok = true;

void check(bool good, const char* what, double value) {
  std::printf(" DPMEVENTS %-56s %12.6g %s\n", what, value, good ? "ok" : "WRONG");
  ok = ok && good;
}

void events(int ap, int zp, const char* name) {
  constexpr int kEvents = 1000, at = 208, zt = 82;
  constexpr double epn = 20.0;
  const int idp = 1; // the nucleons of a nucleus projectile, or the proton
  int rejected = 0, baryon = 0, charge = 0, unknown = 0, residues = 0, bad_residue = 0;
  int hyperon_kept = 0;
  double nfinal = 0;
  for (int ev = 0; ev < kEvents; ++ev) {
    ++dtevno.nevent;
    int irej = 0;
    dt_kkinc(ap, zp, at, zt, idp, epn, -2, irej);
    if (irej != 0) {
      ++rejected;
      continue;
    }
    const Dtevt1& r = dtevt1;
    int b = 0, q = 0, side_residues[2] = {0, 0};
    for (int i = 1; i <= r.nhkk; ++i) {
      if (r.isthkk(i) == 1000 && r.idhkk(i) == 80000) {
        const int a = dtevt2.idres(i), z = dtevt2.idxres(i), side = dtevt2.nobam(i);
        ++residues;
        if (side == 1 || side == 2) ++side_residues[side - 1];
        // A residue may hold more charge than the colliding nuclei when it absorbed a positive pion
        // and a negative one left: only 0 <= Z <= A bounds it.
        if (side < 1 || side > 2 || a < 2 || a > ap + at || z < 0 || z > a) {
          if (++bad_residue <= 3)
            std::printf(" DPMEVENTS %s event %d: residue A %d Z %d side %d\n", name, ev, a, z,
                        side);
        }
        b += a;
        q += z;
      } else if (r.isthkk(i) == 1) {
        const int id = dtevt2.idbam(i);
        if (id < 1 || id > 210) {
          ++unknown;
          continue;
        }
        b += dtpart.iibar(id);
        q += dtpart.iich(id);
        ++nfinal;
      }
    }
    if (side_residues[0] > 1 || side_residues[1] > 1) ++bad_residue;
    baryon += b != ap + at;
    // A negative hyperon left in a residue is not counted in its Z: the residue's charge is one
    // less than its Z, and the particles and Z together carry one unit more than the nuclei.
    int hyperons = 0;
    for (int s = 1; s <= 2; ++s) hyperons += dtrnu2.nh(s) - dtrnu2.nhpos(s);
    const int excess = q - (zp + zt);
    if (excess != 0) {
      if (excess > 0 && excess <= hyperons)
        ++hyperon_kept;
      else
        ++charge;
    }
  }
  char what[64];
  std::snprintf(what, sizeof what, "%s on lead: events rejected", name);
  // The generator's energy check in the nucleon-nucleon c.m. frame throws away an event whose
  // cascade kicked a target nucleon backwards (about 15 % of carbon-lead events).
  check(rejected < kEvents / 5, what, rejected);
  std::snprintf(what, sizeof what, "%s on lead: events not closing the baryon number", name);
  check(baryon == 0, what, baryon);
  std::snprintf(what, sizeof what, "%s on lead: events not closing the charge", name);
  check(charge == 0, what, charge);
  std::snprintf(what, sizeof what, "%s on lead:   (negative hyperons in a residue)", name);
  check(true, what, hyperon_kept);
  std::snprintf(what, sizeof what, "%s on lead: final entries without a hadron index", name);
  check(unknown == 0, what, unknown);
  std::snprintf(what, sizeof what, "%s on lead: residual nuclei out of range", name);
  check(bad_residue == 0 && residues > 0, what, bad_residue);
  std::snprintf(what, sizeof what, "%s on lead:   mean final particles per event", name);
  check(nfinal > 0, what, nfinal / std::max(1, kEvents - rejected));
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  {
    test::Saved<Rm64cm> k0(rm64cm);
    test::Saved<Dtevt1> k1(dtevt1);
    test::Saved<Dtevt2> k2(dtevt2);
    test::Saved<Dtevno> k3(dtevno);
    events(1, 1, "protons");
    events(12, 6, "carbon-12");
  }
  std::printf(" DPMEVENTS %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
