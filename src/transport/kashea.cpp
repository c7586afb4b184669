// The heavy-ion transport loop: heavy fragments and ions of fheavy are stepped with continuous
// mean energy loss (stopping power of a reference particle scaled by velocity and effective
// charge), straight or in fields, produce explicit delta rays at sampled distances, range out
// below their threshold and are scored step by step until they stop, escape or run out of time.
#include "transport/kashea.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/dedx.hpp"
#include "dedx/effective_charge.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "dedx/range_tables.hpp"
#include "geometry/geometry_services.hpp"
#include "geometry/geometry_step.hpp"
#include "input/run_cards.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "optical/optical_transport.hpp"
#include "records/blnkcm.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/cmwydl.hpp"
#include "records/crytrn.hpp"
#include "records/dpdxcm.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/parem.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/stepsz.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "scoring/stprnc.hpp"
#include "transport/field_tracking.hpp"
#include "transport/heavy_ion_delta_rays.hpp"
#include "transport/stack_utilities.hpp"
#include "transport/transport_services.hpp"
#include "user/mgdraw.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double kClight = 2.99792458e10; // cm/s

enum class Next { segment, step, fragment };

// Largest step in region mreg (STEPSIZE), 1e8 cm without step tables.
double region_max_step(int mreg) {
  return stepsz.isxbgn >= 1 ? blnkcm.dget(stepsz.isxbgn + mreg) : 1e8;
}

// Material, ionisation material, density factors and field flag of the current region.
void enter_region() {
  KasheaState& s = kshst;
  s.mmat = qvzmat.medqvz(s.mreg, s.iprodc);
  s.miat = dpdxcm.maltmt(s.mmat) > 0 ? dpdxcm.maltmt(s.mmat) : s.mmat;
  gtrhsc(s.mreg, s.sfrhio, s.sfrhot);
  s.lemagn = cmwydl.lmgfon(s.mreg, s.iprodc) || cmwydl.lelfon(s.mreg, s.iprodc);
}

// Kinetic energy and momentum of the reference particle at the fragment's velocity.
void update_reference() {
  KasheaState& s = kshst;
  const double am = fheavy.amnhea(s.ij);
  const double e = am + s.ekin;
  s.ekiref = (e / am - 1) * paprop.am(s.ijrff);
  s.plaref = s.pla / am * paprop.am(s.ijrff);
}

bool above_threshold() { return kshst.ekiref > thrscm.ethrij(kshst.ijrff); }

// Positive momentum loss per cm at momentum p of the fragment, at the region's density, with
// its three non-ionising parts (same scaling).
double stopping(double p, double& nc, double& nr, double& dp) {
  const KasheaState& s = kshst;
  const Flgsco& f = flgsco;
  const double am = fheavy.amnhea(s.ij);
  double dnl = 0, dnr = 0, ddp = 0;
  double v;
  if (s.ijref == -s.ij) {
    v = -dedx(s.ijref, p, s.mmat, f.luniel, f.lrniel, f.lredpa, dnl, dnr, ddp);
  } else {
    v = -s.zffsqr * dedx(s.ijref, p * paprop.am(s.ijref) / am, s.mmat, f.luniel, f.lrniel, f.lredpa,
                         dnl, dnr, ddp);
  }
  nc = -dnl * s.sfrhio;
  nr = -dnr * s.sfrhio;
  dp = -ddp * s.sfrhio;
  return v * s.sfrhio;
}

// Loss at the end of a step of length step at the start loss rate adpdx, and the beta-weighted
// means of the losses.
void end_of_step_loss(double step) {
  KasheaState& s = kshst;
  const double am = fheavy.amnhea(s.ij);
  const double p1 = s.pla - step * s.adpdx;
  s.dpdx1 = stopping(p1, s.dpxnc1, s.dpxnr1, s.dpxdp1);
  const double e0 = am + s.ekin, e1 = std::sqrt(am * am + p1 * p1);
  const double b0 = s.pla / e0, b1 = p1 / e1;
  s.adedx = (b0 * s.dpdx0 + b1 * s.dpdx1) / 2;
  s.adexnc = (b0 * s.dpdxnc + b1 * s.dpxnc1) / 2;
  s.adexnr = (b0 * s.dpdxnr + b1 * s.dpxnr1) / 2;
  s.adexdp = (b0 * s.dpdxdp + b1 * s.dpxdp1) / 2;
}

// The step budget of the segment from the pending delta ray and the region's largest step.
void set_budget() {
  KasheaState& s = kshst;
  s.rcmres = std::min(region_max_step(s.mreg), s.rcmevt);
  s.rcmeps = s.rcmres * 5.000000000000001e-15;
}

// A fresh delta-ray path at the present energy (the majorant is twice the cross section).
void draw_path() {
  KasheaState& s = kshst;
  s.lsigma = dpdxcm.ldelta(s.mmat) && above_threshold();
  if (s.lsigma) {
    s.sigmct = 2 * delths(s.ij, s.ekin, s.pla, s.mmat);
    if (s.sigmct > 1e-30) {
      s.amfprs = -std::log(1 - flrndm());
      s.rcmevt = s.amfprs / s.sigmct / s.sfrhot;
      return;
    }
  } else {
    s.sigmct = 0;
  }
  s.amfprs = 1e30;
  s.rcmevt = 1e8;
}

// Residual nucleus of a stopped fragment: estimators and residual-nuclei store.
void score_residual() {
  const KasheaState& s = kshst;
  stprnc(s.xx, s.yy, s.zz, s.mreg, s.wee, 11000);
  georsn(-s.ij, s.xx, s.yy, s.zz, s.mreg, s.wee, 11000, s.llo, 0.0);
  resnuc.ibres = resnuc.icres = 0;
}

void set_residual_identity() {
  const KasheaState& s = kshst;
  resnuc.ibres = fheavy.ibheav(s.ij);
  resnuc.icres = fheavy.icheav(s.ij);
  resnuc.ismres = resnuc.ihyres = 0;
}

// The fragment is a light nucleus counted at the reaction that made it: the copy of the stack
// entry taken for transport says so (fragments handed over directly by a collision are not).
bool counted_at_reaction() { return qvzstk.lcntrk(0); }

// Stop at birth (at_birth) or at the end of the range.
Next stop_at_rest(bool at_birth) {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  t.wcinou = fheavy.icheav(s.ij) * s.wee;
  if (flgsco.lrnstp && !counted_at_reaction()) {
    if (at_birth) {
      resnuc.amnres = fheavy.amnhea(s.ij);
      resnuc.ekres = 0;
    }
    set_residual_identity();
    score_residual();
  }
  if (flgsco.lntchr) geochr(-s.ij, s.xx, s.yy, s.zz, s.mreg, t.wcinou, 11000, s.llo, 0.0, 0);
  return Next::fragment;
}

// Stop below a threshold above 100 MeV per nucleon: the kinetic energy is deposited here.
Next stop_below_threshold() {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  s.enwg = s.ekin * s.wee;
  t.ntrack = t.mtrack = 0;
  t.lt1trk = ltclcm.mlattc;
  t.wcinou = fheavy.icheav(s.ij) * s.wee;
  s.pla = s.ekin = 0;
  sumcou.edpsco(3, s.iprodc) += s.enwg;
  if (s.enwg > 0) geoden(208, s.xx, s.yy, s.zz, s.mreg, s.enwg, 10131, s.llo, s.enwg, 0);
  if (flgsco.lrnstp && !counted_at_reaction()) {
    set_residual_identity();
    score_residual();
  }
  if (flgsco.lntchr) geochr(-s.ij, s.xx, s.yy, s.zz, s.mreg, t.wcinou, 10131, s.llo, 0.0, 0);
  return Next::fragment;
}

// Escape into the black hole; message only when the fragment starts there.
Next escape(bool at_start) {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  if (at_start && s.iblckw <= 10) {
    ++s.iblckw;
    rt::write(iounit::lunout, "()");
    rt::write_l(iounit::lunout, " **** Heavy ion in the black hole!!", "    Type", s.ij,
                " Position", static_cast<float>(s.xx), static_cast<float>(s.yy),
                static_cast<float>(s.zz), " ****");
  }
  t.lt1trk = ltclcm.mlattc;
  if (s.idisc > 0) mulbou.lnorml = false;
  s.enwg = s.ekin * s.wee;
  sumcou.edpsco(5, s.iprodc) += s.enwg;
  t.dptrck(1, 1) = s.pla * s.txx;
  t.dptrck(2, 1) = s.pla * s.tyy;
  t.dptrck(3, 1) = s.pla * s.tzz;
  geoden(208, s.xx, s.yy, s.zz, s.newreg, s.enwg, 10701, s.llo, s.enwg, 1);
  if (flgsco.lumomb) {
    for (int i = 1; i <= 3; ++i) {
      const double a = t.dptrck(i, 1) * s.wee;
      geomom(230 + i, s.xx, s.yy, s.zz, s.newreg, a, 10701, s.llo, a, 1);
    }
  }
  if (flgsco.lntchr) {
    s.enwg = s.ekin;
    t.wcinou = fheavy.icheav(s.ij) * s.wee;
    geochr(-s.ij, s.xx, s.yy, s.zz, s.mreg, t.wcinou, 10701, s.llo, s.enwg, 1);
  }
  if (mgddcm.ledraw) endraw(40, s.newreg, s.enwg, s.xx, s.yy, s.zz);
  return Next::fragment;
}

Next time_cut() {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  s.enwg = s.ekin * s.wee;
  sumcou.edpsco(9, s.iprodc) += s.enwg;
  t.dptrck(1, 1) = s.pla * s.txx;
  t.dptrck(2, 1) = s.pla * s.tyy;
  t.dptrck(3, 1) = s.pla * s.tzz;
  if (mgddcm.ledraw) endraw(41, s.mreg, s.enwg, s.xx, s.yy, s.zz);
  return Next::fragment;
}

// Start of a segment: a fresh delta-ray path and step budget.
Next segment_start() {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  rsevfl();
  if (s.mmat == 1) return escape(false);
  if (t.atrack >= cmtime.tcutof) return time_cut();
  if (opphst.lstopp > 666) {
    kasoph(false);
    s.nsurf = 0;
  }
  draw_path();
  set_budget();
  t.ntrack = t.mtrack = 0;
  s.pla0 = s.pla;
  s.ekin0 = s.ekin;
  t.wscrng = s.wee;
  t.jtrack = -s.ij;
  t.etrack = fheavy.amnhea(s.ij) + s.ekin;
  t.ptrack = s.pla;
  t.cxtrck = s.txx;
  t.cytrck = s.tyy;
  t.cztrck = s.tzz;
  t.xtrack(0) = s.xx;
  t.ytrack(0) = s.yy;
  t.ztrack(0) = s.zz;
  t.wtrack = s.wee;
  t.lt1trk = ltclcm.mlattc;
  t.ltrack = s.llo;
  return Next::step;
}

// Renewal of the path after the budget was used or the energy halved (majorant at the new
// energy); zero_below: a majorant not above 1e-30 is stored as 0.
void renew_majorant(bool zero_below) {
  KasheaState& s = kshst;
  const double sg = s.lsigma ? 2 * delths(s.ij, s.ekinn, s.plan, s.mmat) : 0.0;
  if (s.lsigma && sg > 1e-30) {
    s.sigmct = sg;
    s.rcmevt = s.amfprs / sg / s.sfrhot;
    s.rcmres = std::min(region_max_step(s.mreg), s.rcmevt);
  } else {
    s.sigmct = zero_below ? 0.0 : sg;
    s.rcmevt = 1e8;
    s.rcmres = region_max_step(s.mreg);
  }
  s.rcmeps = s.rcmres * 5.000000000000001e-15;
  s.ekin0 = s.ekinn;
  s.pla0 = s.plan;
}

// Same region after a step: delta-ray countdown, possibly one delta ray.
Next same_region() {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  if (t.atrack >= cmtime.tcutof) return time_cut();
  if (s.idisc < 0) return escape(false);
  s.rcmres -= s.tustep;
  s.amfprs -= s.tustep * s.sigmct * s.sfrhot;
  s.lsigma = dpdxcm.ldelta(s.mmat) && above_threshold();
  s.ekinn = s.ekin;
  s.plan = s.pla;
  if (s.amfprs >= 5e-14) {
    const bool budget_left = s.rcmres > s.rcmeps;
    const bool halved = s.ekin <= 0.5 * s.ekin0;
    if (halved) {
      renew_majorant(!budget_left);
    } else if (!budget_left) {
      s.rcmevt = s.sigmct > 1e-30 ? s.amfprs / s.sigmct / s.sfrhot : 1e8;
      set_budget();
    }
    return Next::step;
  }

  // Candidate delta ray: accepted with the ratio of the true cross section to the majorant.
  const double sigmld = s.sigmct;
  const double sg = s.lsigma ? delths(s.ij, s.ekin, s.pla, s.mmat) : 0.0;
  s.sigmct = sg;
  if (sg / std::max(sigmld, 5e-16) <= flrndm()) {
    const double sg2 = s.lsigma ? 2 * delths(s.ij, s.ekin, s.pla, s.mmat) : 0.0;
    if (s.lsigma && sg2 > 1e-30) {
      s.amfprs = -std::log(1 - flrndm());
      s.sigmct = sg2;
      s.rcmevt = s.amfprs / sg2 / s.sfrhot;
      s.rcmres = std::min(region_max_step(s.mreg), s.rcmevt);
    } else {
      s.amfprs = 1e30;
      s.rcmevt = 1e8;
      s.rcmres = region_max_step(s.mreg);
    }
    s.rcmeps = s.rcmres * 5.000000000000001e-15;
    s.ekin0 = s.ekin;
    s.pla0 = s.pla;
    return Next::step;
  }

  evtflg.ldltry = true;
  const double ekeold = s.ekin;
  s.ppxold = s.pla * s.txx;
  s.ppyold = s.pla * s.tyy;
  s.ppzold = s.pla * s.tzz;
  bool lovflw = false, lrejec = false;
  delthr(s.ij, s.ekin, s.pla, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee, cmmdnr.ddnear, t.atrack,
         s.mmat, s.mreg, ltclcm.mlattc, s.llo, lovflw, lrejec);
  if (lovflw) {
    s.enwg = (ekeold - s.ekin) * s.wee;
    if (paprop.ijdisc(3) < 1) {
      t.dptrck(1, 1) = s.ppxold - s.pla * s.txx;
      t.dptrck(2, 1) = s.ppyold - s.pla * s.tyy;
      t.dptrck(3, 1) = s.ppzold - s.pla * s.tzz;
      t.ntrack = t.mtrack = 0;
      geoden(208, s.xx, s.yy, s.zz, s.mreg, s.enwg, 10132, s.llo, s.enwg, 0);
      if (mgddcm.ledraw) endraw(42, s.mreg, s.enwg, s.xx, s.yy, s.zz);
      if (flgsco.lumomb) {
        for (int i = 1; i <= 3; ++i) {
          const double a = t.dptrck(i, 1) * s.wee;
          geomom(230 + i, s.xx, s.yy, s.zz, s.mreg, a, 10132, s.llo, a, 0);
        }
      }
    } else {
      sumcou.edpsco(6, s.iprodc) += s.enwg;
    }
  } else if (mgddcm.ludraw && !lrejec && s.ekin < 0.999999999999999 * ekeold) {
    usdraw(400, s.mreg, s.xx, s.yy, s.zz);
  }
  if (!lrejec) {
    update_reference();
    if (resnuc.ichbln != 0) {
      s.enwg = s.ekin;
      t.wcinou = resnuc.ichbln * t.wscrng;
      geochr(-s.ij, s.xx, s.yy, s.zz, s.mreg, t.wcinou, 10011, s.llo, s.enwg, 0);
    }
  }
  s.nsurf = 0;
  mulbou.lsense = false;
  return Next::segment;
}

// Crossing into newreg after a step.
Next region_crossing() {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  s.lrange = false;
  if (mgddcm.lddraw || mgddcm.ledraw) bxdraw(49, s.mreg, s.newreg, s.xx, s.yy, s.zz);
  if (flgsco.lbxflx)
    geobdx(-s.ij, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, s.newreg, s.wee, 10201, s.llo,
           s.ekin);
  if (s.idisc == -1) return escape(false);
  if (t.atrack >= cmtime.tcutof) return time_cut();
  if (rrcoun.lmducl(qvzmat.medqvz(s.newreg, s.iprodc))) {
    const int nrold = s.newreg;
    const double u0 = s.txx, v0 = s.tyy, w0 = s.tzz;
    usrmed(-s.ij, s.ekin, s.pla, s.wee, s.mreg, s.newreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz);
    if (s.wee < 1e-30) return Next::fragment;
    t.wtrack = t.wscrng = s.wee;
    t.cxtrck = s.txx;
    t.cytrck = s.tyy;
    t.cztrck = s.tzz;
    update_reference();
    if (s.newreg == nrold) {
      if (s.txx != u0 || s.tyy != v0 || s.tzz != w0) s.nsurf = 0;
    } else {
      s.nsurf = 0;
      s.idisc = 0;
      ltclcm.newlat = ltclcm.mlattc = ltclcm.mlatm1;
    }
  }
  mulbou.lbndrx = false;
  mulbou.nrgbef = mulbou.nrgaft = s.mreg = s.newreg;
  ltclcm.mlattc = ltclcm.newlat;
  enter_region();
  return Next::segment;
}

// Reports a negative geometry step on the error unit.
[[gnu::cold]] void report_negative_step() {
  const KasheaState& s = kshst;
  const Trackr& t = trackr;
  rt::write(iounit::lunerr, "(A,G20.10)", " Negative tustep=", s.tustep);
  rt::write(iounit::lunerr, "(A,A,2I5,5X,A,E15.5,/,A,3E15.5,A,3E15.5)",
            " Kashea: negative tustep!!:", " IJ,MREG=", -s.ij, s.mreg, "E=", s.ekin,
            "     Position = ", t.xtrack(0), t.ytrack(0), t.ztrack(0), " Direction = ", mulbou.uold,
            mulbou.vold, mulbou.wold);
}

// One step: its length and loss, the geometry step, the energy and time update, the scoring and
// what follows at its end.
Next step() {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  Mulbou& mb = mulbou;
  Ltclcm& lc = ltclcm;
  const double am = fheavy.amnhea(s.ij);

  // D: length and energy loss.
  double tent;
  if (s.mmat == 2) {
    s.adedx = s.adpdx = s.adexnc = s.adexnr = s.adexdp = 0;
    tent = s.rcmres;
  } else {
    if (opphcm.lopphp(s.mmat) && opphst.lstopp > 1333) {
      kasoph(false);
      s.nsurf = 0;
    }
    const double eta = s.pla / am, zt = qvzmat.ztar(s.miat);
    t.zfftrk = zffctv_table(s.izproj, eta, zt);
    t.zfrttk = zffcrt(s.izproj, t.zfftrk, eta, zt);
    if (s.izproj == s.izpref) {
      s.zffsqr = 1;
    } else {
      const double r = t.zfftrk / zffctv_table(s.izpref, eta, zt);
      s.zffsqr = r * r;
    }
    if (above_threshold()) {
      s.dpdx0 = stopping(s.pla, s.dpdxnc, s.dpdxnr, s.dpdxdp);
      double st = s.dpdx0 > 0 ? std::min(s.rcmres, 0.075 * s.pla / s.dpdx0) : s.rcmres;
      double p1 = s.pla - st * s.dpdx0;
      for (int n = 0; p1 <= 0; ++n) {
        if (n > 1000) flabrt("KASHEA", "STEP SHORTENING DOES NOT END");
        st *= 0.9;
        p1 = s.pla - st * s.dpdx0;
      }
      s.adpdx = s.dpdx0; // end loss taken at p1 = p - st dpdx0
      end_of_step_loss(st);
      s.adpdx = (s.dpdx0 + s.dpdx1) / 2;
      tent = s.adpdx > 0 ? std::min(s.rcmres, 0.075 * s.pla / s.adpdx) : s.rcmres;
    } else {
      if (thrscm.ethrij(s.ijrff) > 0.1 * paprop.ibarch(s.ijrff)) return stop_below_threshold();
      if (!s.lrange) {
        const double z2 = t.zfftrk * t.zfftrk;
        s.rangij = rangex(s.miat, am, s.pla) / z2 / s.sfrhio;
        s.lrange = true;
        s.adedx = s.ekin / s.rangij;
        s.adpdx = 2 * (am + s.ekin) * s.ekin / (s.pla * s.rangij);
      }
      tent = s.rangij;
    }
  }
  s.tustep = tent;

  // E: geometry step.
  mb.uold = s.txx;
  mb.vold = s.tyy;
  mb.wold = s.tzz;
  t.ntrack = t.mtrack = 0;
  t.lt1trk = lc.mlattc;
  mb.lbndrx = false;
  mb.nrgbef = mb.nrgaft = s.newreg = s.mreg;
  t.xtrack(0) = s.xx;
  t.ytrack(0) = s.yy;
  t.ztrack(0) = s.zz;
  lc.newlat = lc.mlatld = lc.mlattc;
  s.idisc = 0;
  s.ppxold = t.ptrack * s.txx;
  s.ppyold = t.ptrack * s.tyy;
  s.ppzold = t.ptrack * s.tzz;
  mb.nulttc = 0;
  mb.multtc(0) = lc.mlattc;
  mb.tslttc(0) = 0;
  if (s.lemagn) {
    s.nsurf = 0;
    const double zchrge = t.zfftrk;
    if (s.tustep < cmmdnr.ddnear) {
      mageas(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.tustep, s.mreg, s.pla, s.adpdx, zchrge);
    } else {
      magnew(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.tustep, s.mreg, s.idisc, s.newreg, s.pla,
             s.adpdx, zchrge, 10021);
      if (s.idisc > 0) return escape(false);
    }
  } else {
    if (s.tustep < cmmdnr.ddnear) {
      mb.tslttc(0) = s.tustep;
      lc.mlatm1 = lc.mlattc;
      s.nsurf = 0;
    } else {
      geofar(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, s.tustep, s.idisc, s.newreg, s.nsurf,
             10021);
      if (s.idisc > 0) return escape(false);
    }
    prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.tustep, true, false);
  }
  t.lt2trk = lc.mlatm1;
  if (s.newreg < 1) {
    // A boundary into the black hole: the geometry names it -1; the region beyond is used.
    const int r = parem.irnext;
    if (r >= 1 && r <= qvzmat.nregs && qvzmat.medqvz(r, s.iprodc) == 1) {
      s.newreg = r;
    } else {
      s.newreg = s.mreg;
      return escape(false);
    }
  }

  if (s.tustep <= 0) {
    // Zero-length step: the fragment is put into newreg where it stands.
    if (s.tustep < -1e-4) report_negative_step();
    s.tustep = 0;
    cmmdnr.ddnear = 0;
    t.ntrack = 0;
    mb.nrgbef = mb.nrgaft = s.newreg;
    mb.lbndrx = false;
    s.txx = t.cxtrck = mb.uold;
    s.tyy = t.cytrck = mb.vold;
    s.tzz = t.cztrck = mb.wold;
    s.mreg = s.newreg;
    lc.mlattc = lc.mlatld = lc.mlatm1 = lc.newlat;
    s.xx = t.xtrack(0);
    s.yy = t.ytrack(0);
    s.zz = t.ztrack(0);
    enter_region();
    s.nsurf = 0;
    s.lrange = false;
    return Next::segment;
  }

  // F: energy and time.
  cmmdnr.ddnear -= s.tustep;
  const double ektrk0 = s.ekin;
  const double e = am + s.ekin;
  double ekn;
  if (s.mmat == 2) {
    t.ctrack = s.tustep;
    s.dool = 0;
    s.dedxck = s.dedxsc = s.avddsc = 0;
    s.enwg = 0;
    t.mtrack = 1;
    t.dtrack(1) = 0;
    mb.nrgaft = s.newreg;
    t.cmtrck += s.tustep;
    mb.lbndrx = s.newreg != s.mreg;
    t.atrack += s.tustep * e / (s.pla * kClight);
    ekn = s.ekin;
  } else {
    if (!s.lrange) end_of_step_loss(s.tustep);
    s.dool = s.adedx * s.tustep;
    if (s.dool < 0)
      rt::write_l(iounit::lunerr, " Kashea: Dool<0!!,", " DOOL,IJ,PLA,EKIN,TUSTEP,MMAT", s.dool,
                  s.ij, s.pla, s.ekin, s.tustep, s.mmat);
    t.ctrack = s.tustep;
    t.mtrack = 1;
    t.dtrack(1) = s.dool;
    mb.nrgaft = s.newreg;
    mb.lbndrx = s.newreg != s.mreg;
    t.cmtrck += s.tustep;
    if (opphcm.lopphp(s.mmat)) {
      propph(s.mreg, s.newreg, cmmdnr.ddnear, s.lemagn, s.dedxck, s.dedxsc, s.avddsc,
             s.lrange ? 1 : 0, s.xx, s.yy, s.zz);
      s.dool -= s.avddsc;
      t.dtrack(1) = s.dool;
    } else {
      s.dedxck = s.dedxsc = s.avddsc = 0;
    }
    ekn = s.ekin - s.dool - s.dedxck - s.dedxsc;
    t.atrack += s.tustep * (2 * ekn + s.dool + 2 * am) / (2 * s.pla * kClight);
    if (s.lrange) s.rangij -= s.tustep;
    s.enwg = s.wee * s.dool;
    sumcou.edpsco(3, s.iprodc) += s.enwg;
  }
  s.xsco = (t.xtrack(0) + s.xx) / 2;
  s.ysco = (t.ytrack(0) + s.yy) / 2;
  s.zsco = (t.ztrack(0) + s.zz) / 2;
  const double pn = ekn > 5e-16 ? std::sqrt(ekn * (ekn + 2 * am)) : 0.0;
  if (s.mmat == 2) {
    // Vacuum: energy and momentum unchanged.
  }
  t.etrack = am + ekn;
  t.ptrack = pn;
  t.cxtrck = s.txx;
  t.cytrck = s.tyy;
  t.cztrck = s.tzz;
  if (t.ntrack >= 1) {
    t.dptrck(1, t.ntrack) = s.ppxold - s.txx * pn;
    t.dptrck(2, t.ntrack) = s.ppyold - s.tyy * pn;
    t.dptrck(3, t.ntrack) = s.ppzold - s.tzz * pn;
  }
  if (flgsco.lniels && s.dool > 0) {
    if (s.lrange) {
      const double a = am / 0.93149432;
      t.tkniel = fmniel(a, s.izproj, s.miat, ektrk0) -
                 (ekn > 1e-30 ? fmniel(a, s.izproj, s.miat, ekn) : 0.0);
      t.tkrnie = t.tkedpa = t.tkniel;
    } else {
      t.tkniel = s.adexnc * t.ctrack;
      t.tkrnie = s.adexnr * t.ctrack;
      t.tkedpa = s.adexdp * t.ctrack;
    }
  }

  // End of the step: scoring.
  if (flgsco.ltrflx)
    geotrk(-s.ij, s.xsco, s.ysco, s.zsco, s.mreg, s.wee * s.tustep, 10120, s.llo,
           (s.dool + s.dedxsc + s.dedxck) / 2 + ekn);
  if (s.enwg > 0) geoden(208, s.xsco, s.ysco, s.zsco, s.mreg, s.enwg, 10131, s.llo, s.enwg, 0);
  if (flgsco.lumomb && t.ntrack >= 1) {
    for (int i = 1; i <= 3; ++i) {
      s.enwg = t.dptrck(i, t.ntrack) * s.wee;
      geomom(230 + i, s.xsco, s.ysco, s.zsco, s.mreg, s.enwg, 10131, s.llo, s.enwg, 0);
    }
  }
  if (mgddcm.lddraw) mgdraw(4, s.mreg);
  s.ekin = ekn;
  s.pla = pn;
  if (ekn <= 5e-16) return stop_at_rest(false);
  update_reference();
  if (s.newreg == s.mreg) return same_region();
  return region_crossing();
}

// Set-up of fragment k of the list; returns what follows.
Next fragment_start(int k, int mreg0, int lloevt, double ageevt, double dunear, double xevent,
                    double yevent, double zevent, bool lihcll, int mlattc0, int ihspld) {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  Fheavy& f = fheavy;
  int hp = ihspld;
  t.ihspnt = hp;
  int lat = mlattc0;
  geohsm(t.ihspnt, 0, 1, lat);
  rsevfl();
  s.ij = f.kheavy(k);
  s.ijrff = std::max(-s.ij, -6);
  if (flgsco.lniels || dpdxcm.lncddx) {
    s.ijref = -s.ij;
    s.izpref = f.icheav(s.ij);
  } else {
    s.ijref = s.ijrff;
    s.izpref = s.ijref == -s.ij ? f.icheav(s.ij) : paprop.ichrge(s.ijrff);
  }
  s.izproj = f.icheav(s.ij);
  s.ekin = f.tkheav(k);
  s.pla = f.pheavy(k);
  s.txx = f.cxheav(k);
  s.tyy = f.cyheav(k);
  s.tzz = f.czheav(k);
  s.wee = f.wheavy(k);
  s.mreg = mreg0;
  t.atrack = ageevt + f.agheav(k);
  ltclcm.mlattc = mlattc0;
  s.llo = lloevt;
  s.xx = xevent;
  s.yy = yevent;
  s.zz = zevent;
  cmmdnr.ddnear = dunear;
  t.zfftrk = t.zfrttk = s.izpref;
  t.cxtrpl = -2;
  t.cytrpl = t.cztrpl = 0;
  if (lihcll) flabrt("KASHEA", "LIHCLL = TRUE");
  cmtime.tcutof = cmtime.tctffp(s.ijrff) + cmtime.tstart + cmtime.tdelap(s.ijrff);
  f.ihheav(s.ij) = 0;
  f.imheav(s.ij) = 0;
  f.agheav(k) = 0;
  f.infhea(k) = 0;
  t.ihspnt = ihspld;
  lat = ltclcm.mlattc;
  geohsm(t.ihspnt, 0, 1, lat);
  if (rrcoun.lmducl(qvzmat.medqvz(s.mreg, s.iprodc))) {
    usrmed(-s.ij, s.ekin, s.pla, s.wee, s.mreg, s.mreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz);
    if (s.wee < 1e-30) return Next::fragment;
  }
  t.jtrack = -s.ij;
  t.j0trck = 0;
  t.ltrack = s.llo;
  t.etrack = f.amnhea(s.ij) + s.ekin;
  t.ptrack = s.pla;
  t.cxtrck = s.txx;
  t.cytrck = s.tyy;
  t.cztrck = s.tzz;
  t.wtrack = t.wscrng = s.wee;
  if (s.ekin <= 5e-16) return stop_at_rest(true);
  update_reference();
  enter_region();
  mulbou.lbndrx = false;
  s.nsurf = 0;
  s.idisc = 0;
  mulbou.lnorml = false;
  mulbou.nrgbef = mulbou.nrgaft = s.newreg = s.mreg;
  ltclcm.newlat = ltclcm.mlatld = ltclcm.mlattc;
  s.lrange = false;
  if (s.mmat == 1) return escape(true);
  if (t.atrack >= cmtime.tcutof) return time_cut();
  return Next::segment;
}

} // namespace

void kashea(int mreg0, int lloevt, double ageevt, double dunear, double xevent, double yevent,
            double zevent, bool lihcll) {
  KasheaState& s = kshst;
  Trackr& t = trackr;
  Fheavy& f = fheavy;
  t.ktrack = 0;
  if (f.npheav < 1) return;

  // Saved for the caller's own particle.
  const double wscrng = t.wscrng, cmtrck = t.cmtrck;
  const bool lkaon0 = sgtbcm.lkaon0, lkaosl = sgtbcm.lkaosl, lchnnl = crytrn.lchnnl;
  const double dechnl = crytrn.dechnl;
  const int ibres = resnuc.ibres, icres = resnuc.icres, ismres = resnuc.ismres,
            ihyres = resnuc.ihyres;
  const int mlattc = ltclcm.mlattc, llouse = t.llouse;
  const auto spausr = t.spausr;
  const auto ispusr = t.ispusr;
  sgtbcm.lkaon0 = sgtbcm.lkaosl = false;
  crytrn.lchnnl = false;
  crytrn.dechnl = 0;
  Mulbou& mb = mulbou;
  mb.llda = mb.lagain = mb.lstnew = mb.lsense = mb.lplgnl = false;
  t.lfsssc = false;

  int lat = mlattc;
  geohsm(t.ihspnt, 0, -11, lat);
  const int ihspld = t.ihspnt;
  const int n = f.npheav;
  lat = mlattc;
  geohsm(t.ihspnt, n, 0, lat);
  s.iprodc = rdcycm.lrddcy ? 2 : 1;

  for (int k = 1; k <= n; ++k) {
    Next nx = fragment_start(k, mreg0, lloevt, ageevt, dunear, xevent, yevent, zevent, lihcll,
                             mlattc, ihspld);
    while (nx != Next::fragment) {
      if (nx == Next::segment) nx = segment_start();
      if (nx == Next::step) nx = step();
    }
  }

  mb.lbndrx = false;
  mb.nrgbef = mb.nrgaft = mreg0;
  t.wscrng = wscrng;
  t.cmtrck = cmtrck;
  sgtbcm.lkaon0 = lkaon0;
  sgtbcm.lkaosl = lkaosl;
  crytrn.lchnnl = lchnnl;
  crytrn.dechnl = dechnl;
  resnuc.ibres = ibres;
  resnuc.icres = icres;
  resnuc.ismres = ismres;
  resnuc.ihyres = ihyres;
  t.llouse = llouse;
  t.spausr = spausr;
  t.ispusr = ispusr;
  cmmdnr.ddnear = dunear;
  t.atrack = ageevt;
  t.ihspnt = ihspld;
  ltclcm.mlattc = mlattc;
  lat = mlattc;
  geohsm(t.ihspnt, -n, 1, lat);
  f.npheav = 0;
}

} // namespace voran
