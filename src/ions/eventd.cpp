// The dual-parton-model event call: the projectile handed to the generator by its nucleus or
// hadron index and its energy per nucleon, up to six generator calls, and the walk over the
// event record that files the final particles in genstk and the residual nuclei in the slots,
// with the generator-frame and conservation checks, before the common closure.
#include "ions/eventd.hpp"

#include "hadronic/driver_models.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dpm/dpm_events.hpp"
#include "ions/event_conversion.hpp"
#include "ions/particle_maps.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/dtevt.hpp"
#include "records/dtqvza.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "run/particles.hpp"
#include "run/random.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

// Generator events thrown away because a particle carries far more than the momentum per
// nucleon: they are asked for again without counting as an attempt, up to this many per call.
constexpr int kMaxMomentumRejections = 1000;

void slot_lines() {
  const Evtcnv& s = evtcnv;
  for (int kp = 1; kp <= s.nresnc; ++kp)
    rt::write_l(iounit::lunerr, " KP,IBRSNC(KP),ICRSNC(KP),TVRSNC(KP),ANRSNC(KP),EKRSNC(KP)", kp,
                s.ibrsnc(kp), s.icrsnc(kp), s.tvrsnc(kp), s.anrsnc(kp), s.ekrsnc(kp));
}

enum class Walk { done, reject, give_up };

// Converts the event in the record; reject: a particle's momentum is implausible.
Walk convert_event() {
  Evtcnv& s = evtcnv;
  Genstk& g = genstk;
  Dtevt1& e1 = dtevt1;
  const Dtevt2& e2 = dtevt2;
  bool lastpart = true;
  const double pp = s.ppernu;
  for (int i = 1; i <= e1.nhkk; ++i) {
    if (e1.isthkk(i) == 1000 && dpmver.idpmvr == 3) e1.isthkk(i) = 1001;
    const int st = e1.isthkk(i);
    if (st != 1 && st != 1001) continue;
    const double px = e1.phkk(1, i), py = e1.phkk(2, i), pz = e1.phkk(3, i);
    const double pdpm = std::sqrt(px * px + py * py + pz * pz), edpm = e1.phkk(4, i);
    if (st == 1) {
      if (!lastpart) {
        rt::write_l(iounit::lunout, " <<< Unexpected entry from Kanlix !!! >>>");
        rt::write_l(iounit::lunerr, " <<< Unexpected entry from Kanlix !!! >>>");
        flabrt("EVENTD", "??? ENTRY FROM KANLIX ???");
      }
      const int jbfid = e2.idbam(i) >= 1 ? idd2f(e2.idbam(i)) : mcihad(e1.idhkk(i));
      const int ifid = part.kptoip(jbfid);
      if (ifid < 1) {
        rt::write_l(iounit::lunerr, "   KANLIX: unknown particle id ");
        rt::write_l(iounit::lunerr, "           DPM id, part id, paprop id, pdg id", e2.idbam(i),
                    jbfid, ifid, e1.idhkk(i), i, e1.nhkk);
        continue;
      }
      if (g.np > dimpar::mxp - 1) {
        rt::write_l(iounit::lunerr, " ---> too many secondaries from KANLIX");
        rt::write_l(iounit::lunerr, "      should ignore this event");
        cmblnc.lresmp = true;
        return Walk::give_up;
      }
      bool reject = pdpm > 3 * pp + 5;
      if (!reject && pdpm > 2 * pp + 5) {
        const double c = std::cos(0.5 * std::numbers::pi * (pdpm - 2 * pp - 5) / pp);
        reject = flrndm() >= c * c;
      }
      if (reject) {
        rt::write_l(iounit::lunerr, " EVENTD: EVENT REJECTED BECAUSE OF X TOO LARGE", pdpm,
                    s.ppernu);
        return Walk::reject;
      }
      const int np = ++g.np;
      const double m = part.am(part.iptokp(ifid));
      double tki = edpm - m, plr;
      if (tki < 0) {
        rt::write_l(iounit::lunout, " *** Negative kinetic energy from Kanlix ", tki, ifid, m,
                    " ***");
        rt::write_l(iounit::lunerr, " *** Negative kinetic energy from Kanlix ", tki, ifid, m,
                    " ***");
        tki = 2.5e-11;
        plr = std::sqrt((2 * m + 2.5e-11) * 2.5e-11);
      } else {
        plr = std::sqrt((edpm + m) * tki);
      }
      // A particle exactly at rest in the generator frame is given the beam axis.
      double cx = 0, cy = 0, cz = 1;
      if (pdpm > 0) {
        cx = px / pdpm;
        cy = py / pdpm;
        cz = pz / pdpm;
      }
      s.pxkdpm -= plr * cx;
      s.pykdpm -= plr * cy;
      s.pzkdpm -= plr * cz;
      s.eckdpm -= tki + m;
      double lx, ly, lz;
      event_to_lab(cx, cy, cz, lx, ly, lz);
      g.set(np, ifid, tki, plr, lx, ly, lz, s.we);
      event_product_sums(np);
      continue;
    }
    // A residual nucleus.
    lastpart = false;
    const int ia = e2.idres(i), iz = e2.idxres(i);
    if (ia < 1) continue;
    const int n = ++s.nresnc;
    if (n > 2) flabrt("EVENTD", "NRESNC.GT.2");
    if (pdpm / std::max(ia, 1) > 3 * pp + 5) flabrt("EVENTD", "NONSENSE OUTPUT ENERGY");
    event_slot_masses(n, ia, iz);
    const double am5 = e1.phkk(5, i);
    s.ersnc(n) = edpm;
    s.ekrsnc(n) = edpm - am5;
    s.tvrsnc(n) = am5 - s.anrsnc(n);
    const double ratio = am5 > 0 ? pdpm / am5 : 0.0;
    if (ratio < 5e-4 || s.ekrsnc(n) < 0) {
      // The kinematics from the invariant mass: a slow nucleus, or one below its mass shell.
      if (ratio >= 5e-4)
        rt::write(iounit::lunerr, "(A,2I4,1P,G16.7)", " *** Eventd: negative kin. energy:", ia, iz,
                  s.ekrsnc(n));
      double amst = std::sqrt(std::max((edpm - pdpm) * (edpm + pdpm), 0.0));
      if (amst < s.anrsnc(n)) {
        rt::write(iounit::lunerr, "(A,2I4,1P,2G15.6)", " *** Eventd: AM*<AM:", ia, iz, amst,
                  s.anrsnc(n));
        amst = s.anrsnc(n);
      }
      s.tvrsnc(n) = amst - s.anrsnc(n);
      const double x = 0.5 * (pdpm / amst) * (pdpm / amst);
      s.ekrsnc(n) = amst * x * (1 - 0.5 * x * (1 - (1 - 1.25 * x) * x));
    }
    const double p = std::sqrt(s.ekrsnc(n) * (2 * (s.anrsnc(n) + s.tvrsnc(n)) + s.ekrsnc(n)));
    double gx = 0, gy = 0, gz = 0;
    if (pdpm > 0) {
      gx = px / pdpm * p;
      gy = py / pdpm * p;
      gz = pz / pdpm * p;
    }
    s.pxkdpm -= gx;
    s.pykdpm -= gy;
    s.pzkdpm -= gz;
    s.eckdpm -= s.ekrsnc(n) + s.anrsnc(n) + s.tvrsnc(n);
    event_to_lab(gx, gy, gz, s.pxrsnc(n), s.pyrsnc(n), s.pzrsnc(n));
    if (!event_light_residual(n, "KANLIX")) return Walk::give_up;
  }
  return Walk::done;
}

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
    wkt_phist(2000, dum);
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
  const Resnuc& r = resnuc;
  event_frame(ijij, txi, tyi, tzi, we);
  const Evtcnv start = s; // the balances at entry, for every attempt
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
    s.eckdpm = start.eckdpm;
    s.pxkdpm = start.pxkdpm;
    s.pykdpm = start.pykdpm;
    s.pzkdpm = start.pzkdpm;
    s.echeck = start.echeck;
    s.pxchck = start.pxchck;
    s.pychck = start.pychck;
    s.pzchck = start.pzchck;
    event_attempt_start();
    const Walk w = convert_event();
    if (w == Walk::give_up) return;
    if (w == Walk::done) break;
    // Too large a momentum: the same attempt again, a bounded number of times.
    if (++xrejections > kMaxMomentumRejections)
      flabrt("EVENTD", "TOO MANY EVENTS REJECTED BECAUSE OF X TOO LARGE");
    --attempt;
  }
  // Balance in the generator frame and conservation of baryon number and charge (warnings).
  const double e0 = part.am(s.ij) + c.ekprct + r.amntar;
  const double worst =
      std::max({std::abs(s.eckdpm), std::abs(s.pxkdpm), std::abs(s.pykdpm), std::abs(s.pzkdpm)});
  if (worst > 0.1 * e0 && worst > std::max(6 * 0.1 * e0, 0.01)) {
    rt::write_l(iounit::lunerr, " *** EVENTD: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU,EPSYS", s.ij,
                part.ibar(s.ij), part.ich(s.ij), r.ibtar, r.ichtar, s.ppernu, s.epsys);
    rt::write_l(iounit::lunerr, " ECKDPM,PXKDPM,PYKDPM,PZKDPM", s.eckdpm, s.pxkdpm, s.pykdpm,
                s.pzkdpm);
    slot_lines();
  }
  if (s.ibtot != s.ibnow || s.ichtot != s.icnow) {
    rt::write_l(iounit::lunerr, " *** EVENTD: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU", s.ij,
                part.ibar(s.ij), part.ich(s.ij), r.ibtar, r.ichtar, s.ppernu);
    rt::write_l(iounit::lunerr, " IBTOT,IBNOW,ICHTOT,ICNOW", s.ibtot, s.ibnow, s.ichtot, s.icnow);
    slot_lines();
  }
  event_closure(eventd_rules);
}

} // namespace voran
