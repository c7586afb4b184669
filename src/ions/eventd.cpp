// The dual-parton-model event call: the projectile handed to the generator by its nucleus or
// hadron index and its energy per nucleon, up to six generator calls, and the walk over the
// event record that files the final particles in genstk and the residual nuclei in the slots,
// with the generator-frame and conservation checks, before the common closure.
#include "ions/eventd.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dpm/dpm_events.hpp"
#include "ions/event_conversion.hpp"
#include "ions/particle_maps.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/dtevt.hpp"
#include "records/dtqvza.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

// Generator events thrown away because a particle carries far more than the momentum per
// nucleon: they are asked for again without counting as an attempt, up to this many per call.
constexpr int kMaxMomentumRejections = 1000;

} // namespace

void zrdpcm() { clear_event_record(); }

void dpmrun(double elab, int ijdpm, int iap, int izp, int iat, int izt, bool& ldpmrj) {
  int idp;
  if (ijdpm < 0) {
    idp = 1;
  } else if (ijdpm == 7 || ijdpm == 26 || ijdpm == 30) {
    idp = 23;
  } else if (ijdpm <= 25) {
    idp = ijdpm;
  } else {
    idp = 23;
    rt::write_l(iounit::lundpm, " EVENTD: Particle cannot be handled by Kanlix ", ijdpm, idp);
  }
  ++dtevno.nevent;
  int irej = 0;
  dt_kkinc(iap, izp, iat, izt, idp, elab, -2, irej);
  ldpmrj = irej != 0;
  if (dtqvza.lpri > 2) {
    double dum = 1.0;
    int mode = 2000;
    wkt_phist(mode, dum);
    const int nevt = ++dtflhx.idpmev;
    if (iap > 1) {
      dt_filhgr(iap, 1.0, dtflhx.ihmapr, nevt);
      dt_filhgr(elab, 1.0, dtflhx.ihenuc, nevt);
    } else {
      dt_filhgr(idp, 1.0, dtflhx.ihijpr, nevt);
      dt_filhgr(elab, 1.0, dtflhx.ihehad, nevt);
    }
    dt_filhgr(iat, 1.0, dtflhx.ihmata, nevt);
  }
}

void eventd(int ijij, double /*pooo*/, double /*ekee*/, double txi, double tyi, double tzi,
            double we, int /*imat*/) {
  Evtcnv& s = evtcnv;
  Cmblnc& c = cmblnc;
  Genstk& g = genstk;
  event_frame(ijij, txi, tyi, tzi, we);
  // The balances at entry, for every attempt.
  const double b0[8] = {s.eckdpm, s.pxkdpm, s.pykdpm, s.pzkdpm,
                        s.echeck, s.pxchck, s.pychck, s.pzchck};
  int ijdpm, kmass;
  if (s.ij < 0) {
    s.iap = part.ibar(s.ij);
    s.izp = part.ich(s.ij);
    ijdpm = s.ij;
    kmass = 1;
    s.ppernu = c.ptprct / s.iap;
  } else {
    ijdpm = idf2d(s.ij);
    s.iap = s.izp = 1;
    kmass = s.ij;
    s.ppernu = c.ptprct;
  }
  const int np_entry = g.np;
  int attempt = 0, xrejections = 0;
  for (;;) {
    ++attempt;
    s.epsys = dpmver.idpmvr == 3 ? std::sqrt(s.ppernu * s.ppernu + part.am(kmass) * part.am(kmass))
                                 : s.ppernu;
    bool ldpmrj = false;
    zrdpcm();
    dpmrun(s.epsys, ijdpm, s.iap, s.izp, s.iat, s.izt, ldpmrj);
    if (ldpmrj) {
      rt::write_l(iounit::lunerr, " *** KANLIX resampling:", s.ppernu, ijdpm, s.iap, s.izp, s.iat,
                  s.izt);
      if (attempt >= 6) {
        c.lresmp = true;
        for (int u : {iounit::lunout, iounit::lunerr})
          rt::write(u, "(A,1P,G23.15,G23.15,0P,5I5)",
                    " *** KANLIX failure, full resampling:", s.ppernu, c.ptprct, ijdpm, s.iap,
                    s.izp, s.iat, s.izt);
        return;
      }
      if (attempt >= 4) s.ppernu *= 0.999999999999995;
      continue;
    }
    // Every conversion starts from the state at entry.
    g.np = np_entry;
    s.eckdpm = b0[0];
    s.pxkdpm = b0[1];
    s.pykdpm = b0[2];
    s.pzkdpm = b0[3];
    s.echeck = b0[4];
    s.pxchck = b0[5];
    s.pychck = b0[6];
    s.pzchck = b0[7];
    event_attempt_start();
    const EventWalk w = event_convert(eventd_conversion);
    if (w == EventWalk::give_up) return;
    if (w == EventWalk::done) break;
    // Too large a momentum: the same attempt again, a bounded number of times.
    if (++xrejections > kMaxMomentumRejections)
      flabrt("EVENTD", "TOO MANY EVENTS REJECTED BECAUSE OF X TOO LARGE");
    --attempt;
  }
  event_checks(eventd_conversion);
  event_closure(eventd_rules);
}

} // namespace voran
