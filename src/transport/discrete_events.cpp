// Discrete events of a particle stepped by the transport loop: inelastic-like interactions with
// their event biasing, elastic scattering, decays with and without decay biasing, explicit delta
// rays, pair production and bremsstrahlung. Each applies the biasing of the particle type,
// picks the target element of a compound, calls the routine that makes the final state and
// either hands the products to the loading at the top of the main loop, continues the same
// track (elastic scattering with a single product), or lets the particle go on when the event
// is cancelled or rejected.
#include <cmath>

#include "decay/decays.hpp"
#include "dedx/energy_loss.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "geometry/geometry_services.hpp"
#include "hadronic/elastic_events.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/interaction_driver.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "optical/optical_transport.hpp"
#include "photonuclear/em_dissociation.hpp"
#include "photonuclear/em_interactions.hpp"
#include "photonuclear/muon_photonuclear.hpp"
#include "photonuclear/photonuclear_event.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmmdnr.hpp"
#include "records/dpdxcm.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/genstk.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/opphcm.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/sgtbcm.hpp"
#include "records/stepsz.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "transport/component_choice.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/neutral_step.hpp"
#include "transport/scoring_handoffs.hpp"
#include "transport/stack_utilities.hpp"
#include "transport/transport_services.hpp"
#include "user/mgdraw.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;                  // energies, momenta and factors below are zero
constexpr double kRootHalf = 0.7071067811865475; // neutral-kaon amplitude of a pure K0 state
constexpr double kElectronMass = 0.00051099906;  // GeV

bool is_compound(int m) { return m > 2 && qvzmat.icomp(m) > 0; }

double max_step(int r) { return kaskad_max_step(r); }

// The particle in hand as the scoring routines and the user hooks see it; the scoring weight of
// the event stays as the biasing set it.
void refresh_trackr(bool keep_code) {
  const double wscrng = trackr.wscrng;
  kaskad_refresh_track();
  trackr.wscrng = wscrng;
  trackr.ntrack = 0;
  trackr.mtrack = 0;
  if (keep_code) trackr.j0trck = trackr.jtrack;
}

// Registers the interaction point with the geometry history.
void mark_event_point() {
  geohsm(trackr.ihspnt, 0, -11, ltclcm.mlattc);
  kst.ihsint = trackr.ihspnt;
}

// The event does not take place: the particle goes on to the set-up of its next event.
Kstep cancel_event() {
  kst.amfprs = 0;
  return Kstep::event_setup;
}

// A charged particle in matter whose event point was rejected keeps stepping: new mean free
// paths against sigmct and a new step budget.
Kstep resume_charged_stepping() {
  KaskadState& s = kst;
  double distance = 1e8;
  if (s.sigmct > 1e-30) {
    s.amfprs = -std::log(1 - flrndm());
    // A region whose nuclear density factor is zero puts the event out of reach.
    const double macro = s.sigmct * s.sfrhot;
    if (macro > 0) distance = s.amfprs / macro;
  } else {
    s.amfprs = 1e30;
  }
  s.rcmevt = distance;
  s.rcm = std::min(distance, (flrndm() + 0.5) * max_step(s.mreg));
  s.rcmres = s.rcm;
  s.ekin0 = s.ekin;
  s.pla0 = s.pla;
  s.rcmeps = 5.000000000000001e-15 * s.rcmres;
  trackr.j0trck = 0;
  return Kstep::charged_step;
}

// Momentum left to the residual system of an electromagnetic event, its charge balance, the
// user event dump and the momentum hand-off; then the products are loaded with the projectile
// as leading product.
Kstep finish_em_event(int icode, int icall) {
  KaskadState& s = kst;
  const double w = trackr.wscrng;
  trackr.dptrck(1, 1) = resnuc.pxres;
  trackr.dptrck(2, 1) = resnuc.pyres;
  trackr.dptrck(3, 1) = resnuc.pzres;
  trackr.wcinou = resnuc.ichbln * w;
  if (mgddcm.ludraw) usdraw(icode, s.mreg, s.xx, s.yy, s.zz);
  if (flgsco.lumomb) {
    for (int k = 1; k <= 3; ++k)
      geomom(kMomentCode + k - 1, s.xx, s.yy, s.zz, s.mreg, trackr.dptrck(k, 1) * w, icall, s.llo,
             s.ekin, 0);
  }
  s.ageevt = trackr.atrack;
  s.dunear = cmmdnr.ddnear;
  s.npprmr = 1;
  s.npsecn = genstk.np;
  return Kstep::main_loop;
}

// Common part of every decay: tallies, the decay routine, the products.
Kstep run_decay() {
  KaskadState& s = kst;
  const int ic = trackr.iprodc;
  mark_event_point();
  refresh_trackr(false);
  add_count(sumcou.numdec, sumcou.mumdec);
  sumcou.wedecy(s.ij, ic) += trackr.wscrng;
  if (s.ekin > thrscm.ethrij(s.ij)) sumcou.wdecct(s.ijdc, ic) += trackr.wscrng;
  // The decay splits the particle's own weight between the products (biadec times it) and a
  // surviving copy; the scoring weight above already carries the factor.
  dcayev(s.ijdc, s.pla, s.ekin, s.txx, s.tyy, s.tzz, trackr.cxtrpl, trackr.cytrpl, trackr.cztrpl,
         s.wee, s.biadec);
  if (mgddcm.ludraw) usdraw(102, s.mreg, s.xx, s.yy, s.zz);
  s.npprmr = genstk.np0;
  s.npsecn = genstk.np;
  if (genstk.np0 > 0 && trackr.jtrack != -2) genstk.kpart(1) = trackr.jtrack;
  for (int i = genstk.np0 + 1; i <= genstk.np; ++i) {
    const int k = genstk.kpart(i);
    if (k >= -6 && k <= 64) sumcou.wedaug(k, ic) += genstk.wei(i);
  }
  s.ageevt = trackr.atrack;
  s.lfordc = false;
  s.dunear = cmmdnr.ddnear;
  evtflg.ldecay = true;
  return Kstep::main_loop;
}

// The decay biasing is played as a Russian roulette: survival probability |b|.
bool roulette_survives(double b) { return flrndm() < std::fabs(b); }

} // namespace

Kstep kaskad_inelastic() {
  KaskadState& s = kst;
  const int ijown = s.ij;
  if (sgtbcm.lkaosl) s.ij = sgtbcm.lk0bar ? 25 : 24;
  const bool leldsc = s.leldsc;
  s.leldsc = false;
  // Forced events and captures at rest are never biased.
  const bool unbiased = s.lforin || s.lcfrph || s.lmumcp || s.lnoibs;
  s.lnoibs = false;
  const int ic = trackr.iprodc;

  // Event biasing of the particle type.
  s.biaine = 0;
  s.biaabs = s.biaold = 0;
  s.lbstnr = false;
  trackr.wscrng = s.wee;
  if (!unbiased) {
    s.biaine = paprop.biasin(s.ij);
    s.biaabs = s.biaold = std::fabs(s.biaine);
    if (s.biaabs > kTiny) {
      if (!qvzmat.libsnm(s.mmat)) {
        s.biaine = 0;
      } else if ((paprop.lprbsi && s.llo > 1) || !prvsdc.lpvdhm(1, ic)) {
        if (flrndm() >= s.biaabs) {
          s.ij = ijown;
          return cancel_event();
        }
        s.lbstnr = true;
        s.biaine = 0;
        const double old = s.sigmci;
        s.sigmci *= s.biaabs;
        s.sigtot += (s.sigmci - old) * s.sfrhot;
      } else {
        trackr.wscrng = s.biaabs * s.wee;
      }
    }
  }
  const bool biased = s.biaabs > kTiny;

  // Event point.
  mark_event_point();
  const bool forced_phn_nu = s.lnwphn || s.lntrno;
  if (s.lcfrph) {
    trackr.wscrng = s.wee;
    s.biaine = 0;
    s.lcfrph = false;
    if (!forced_phn_nu) {
      s.ij = 23;
      if (s.pla >= 5 && flrndm() < 0.5) s.ij = 26;
    }
  }
  refresh_trackr(true);
  const double w = trackr.wscrng;
  if (!leldsc && flgsco.lclflx && s.sigtot >= 2e-15)
    geocll(s.ij, s.xx, s.yy, s.zz, s.mreg, w / s.sigtot, 401, s.llo, s.ekin);
  const int mat = forced_phn_nu ? -s.mmat : s.mmat;
  s.ageevt = trackr.atrack;
  s.dunear = cmmdnr.ddnear;
  trackr.wninou = s.ij == 8 ? -w : 0.0;
  parevt.levfin = false;

  const double px = trackr.cxtrpl, py = trackr.cytrpl, pz = trackr.cztrpl;
  const bool muon = s.ij == 10 || s.ij == 11;
  // eventx splits the particle's own weight between the surviving projectile and the products
  // with the biasing factor; the products' share is the event's scoring weight w. Handing it
  // w instead would apply the factor twice and lose (1 - b) of the projectile's energy.
  if (s.lmumcp) {
    eventx(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, px, py, pz, s.wee, -s.matmuc, s.biaine);
    s.lmumcp = false;
  } else if (leldsc) {
    bool lrejec = false;
    eldsev(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, px, py, pz, w, s.mmat, s.biaine, false,
           lrejec);
    if (lrejec) {
      // No dissociation after all: exact total at the current energy, stepping continues.
      s.ij = ijown;
      if (s.ekin > 0) s.elke = std::log(s.ekin);
      s.sigmct = sgttot(s.ij, s.pla, s.ekin, s.elke, s.mmat, s.sfrhio, s.sfrhot, true, false);
      return resume_charged_stepping();
    }
  } else if (!is_compound(s.mmat) || forced_phn_nu) {
    if (muon) {
      const double sigphn = biased && qvzmat.libsnm(s.mmat) ? s.biaabs * s.sigmci : s.sigmci;
      phnvev(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, px, py, pz, w, mat, sigphn, s.biaine);
    } else if (s.lntrno) {
      nutrev(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, px, py, pz, w, mat);
      s.lntrno = false;
    } else if (s.lnwphn) {
      int imat = mat;
      phncev(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, px, py, pz, w, imat);
      s.lnwphn = false;
    } else {
      eventx(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, px, py, pz, s.wee, mat, s.biaine);
    }
  } else {
    // Target element of the compound, weighted by its atoms per volume times its inelastic
    // cross section per atom (biased where the element allows the biasing).
    ComponentChoice cc;
    cc.start(s.mmat);
    for (int c = 0; c < cc.n; ++c) {
      const int mc = cc.material(c);
      double sig = sgtinl(s.ij, s.ekin, s.elke, mc, false);
      if (biased && qvzmat.libsnm(mc)) sig *= s.biaold;
      cc.add(c, sig);
    }
    s.sgitot = cc.total;
    const int c = cc.choose();
    const int mc = cc.material(c);
    if (muon) {
      s.sigmci = cc.share(c);
      phnvev(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, px, py, pz, w, mc, cc.element_sigma(c),
             s.biaine);
    } else {
      eventx(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, px, py, pz, s.wee, mc, s.biaine);
    }
  }
  evtflg.linevt = !evtflg.leldis;
  s.lforin = false;
  return Kstep::after_inelastic;
}

Kstep kaskad_elastic() {
  KaskadState& s = kst;
  trackr.wscrng = s.wee;
  refresh_trackr(true);
  ComponentChoice cc;
  const bool compound = is_compound(s.mmat);
  if (compound) {
    cc.start(s.mmat);
    for (int c = 0; c < cc.n; ++c) cc.add(c, sgtels(s.ij, s.ekin, s.elke, cc.material(c), false));
    s.sgetot = cc.total;
  }
  if (flgsco.lclflx)
    geocll(s.ij, s.xx, s.yy, s.zz, s.mreg, s.sigtot >= 2e-15 ? s.wee / s.sigtot : 0.0, 301, s.llo,
           s.ekin);
  if (sgtbcm.lkaosl) s.ij = sgtbcm.lk0bar ? 25 : 24;
  const int mat = compound ? cc.material(cc.choose()) : s.mmat;
  nucrel(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, trackr.cxtrpl, trackr.cytrpl, trackr.cztrpl, mat,
         s.wee);

  evtflg.lelevt = true;
  add_count(sumcou.nestar, sumcou.mestar);
  sumcou.westrs += s.wee;
  const double w = trackr.wscrng;
  trackr.wcinou = (resnuc.ichbln + resnuc.icres) * w;
  if (mgddcm.ludraw) usdraw(100, s.mreg, s.xx, s.yy, s.zz);

  if (genstk.np != 1) {
    // Several products: they are loaded with the scattered particle as leading product.
    if (flgsco.lntchr) geochr(s.ij, s.xx, s.yy, s.zz, s.mreg, trackr.wcinou, 51, s.llo, s.ekin, 0);
    mark_event_point();
    s.npprmr = 1;
    trackr.akshrt = -2;
    genstk.tv = 0;
    s.ageevt = trackr.atrack;
    s.dunear = cmmdnr.ddnear;
    s.npsecn = genstk.np;
    return Kstep::main_loop;
  }

  // A single product, the scattered particle: the same track goes on.
  mdstck(2, 1);
  estprf(s.ij, s.mreg, s.xx, s.yy, s.zz);
  if (genstk.tv > 0) {
    // The recoil is deposited on the spot; its identity and momentum are read before stckrs,
    // which would file a residual travelling on as an ion (for this caller it keeps it).
    const Resnuc recoil = resnuc;
    stckrs(1, s.wee);
    double shares = 0;
    if (opphcm.lopphp(s.mmat)) {
      trackr.mtrack = 1;
      trackr.dtrack(1) = genstk.tv;
      s.dedxsc = genstk.tv; // the deposit the scintillation light is taken from
      propph(s.mreg, s.mreg, cmmdnr.ddnear, s.lemagn, s.dedxck, s.dedxsc, s.avddsc, 2, s.xx, s.yy,
             s.zz);
      shares = s.dedxck + s.dedxsc;
    }
    const double enwg = (genstk.tv - shares) * w;
    sumcou.edpsco(static_cast<int>(kEdRecoil), trackr.iprodc) += enwg;
    trackr.dptrck(1, 1) = recoil.pxres;
    trackr.dptrck(2, 1) = recoil.pyres;
    trackr.dptrck(3, 1) = recoil.pzres;
    if (flgsco.lniels && recoil.ibres > 0) {
      const double e = fmniel(recoil.amnres / 0.93149432, recoil.icres, s.miat, recoil.ekres);
      trackr.tkniel = trackr.tkrnie = trackr.tkedpa = e;
    }
    handoff_energy_begin();
    geoden(kEnergyCode, s.xx, s.yy, s.zz, s.mreg, enwg, 51, s.llo, enwg, 0);
    if (mgddcm.ledraw) endraw(10, s.mreg, enwg, s.xx, s.yy, s.zz);
    if (flgsco.lumomb) {
      for (int k = 1; k <= 3; ++k)
        geomom(kMomentCode + k - 1, s.xx, s.yy, s.zz, s.mreg, trackr.dptrck(k, 1) * w, 51, s.llo,
               enwg, 0);
    }
    handoff_energy_end();
    // The recoil's energy is already deposited: the fragment must not be transported too.
    fheavy.npheav = 0;
  }
  s.pla = genstk.plr(1);
  s.ekin = genstk.tki(1);
  s.txx = genstk.cxr(1);
  s.tyy = genstk.cyr(1);
  s.tzz = genstk.czr(1);
  // The particle turned where it stands: the tracer's kept ray points the old way, so the next
  // geometry step must start a new ray from here (a continued ray would look for the boundary
  // along the old direction and let the particle leave its region unseen).
  s.nsurf = 0;
  genstk.np = 0;
  if (s.ij == 24 || s.ij == 25) {
    // A scattered neutral kaon starts as a new K0 / anti-K0 mixture.
    trackr.akshrt = (49 - 2 * s.ij) * kRootHalf;
    trackr.aklong = kRootHalf;
    sgtbcm.lkaon0 = true;
    sgtbcm.lkaosl = false;
    sgtbcm.lkshrt = flrndm() < trackr.akshrt * trackr.akshrt;
    s.ijdc = sgtbcm.lkshrt ? 19 : 12;
    s.ttmnlf = paprop.tmnlf(s.ijdc);
    s.ageka0 = trackr.atrack;
  }
  genstk.tv = 0;
  evtflg.lelevt = false;
  return Kstep::event_setup;
}

Kstep kaskad_decay_biased() {
  KaskadState& s = kst;
  const double b = paprop.biasdc(s.ijdc);
  const bool played_for_secondaries = paprop.lprbsd && s.llo > 1;
  trackr.wscrng = s.wee;
  s.biadec = 0;
  const double am = paprop.am(s.ij);
  if (paprop.lbsdcy(s.ijdc)) {
    // The biasing value is a maximum decay length: it acts only when shorter than the natural
    // decay length.
    s.dmnlf = am > 0 ? kClight * s.ttmnlf * s.pla / am : 1e30;
    if (std::fabs(b) < s.dmnlf) {
      s.biadec = b / s.dmnlf;
      if (played_for_secondaries) {
        if (!roulette_survives(s.biadec)) return cancel_event();
        s.biadec = 0;
      } else {
        trackr.wscrng = std::fabs(s.biadec) * s.wee;
      }
    }
  } else if (std::fabs(b) > kTiny) {
    s.biadec = b;
    if (played_for_secondaries || !prvsdc.lpvdhm(1, trackr.iprodc)) {
      if (!roulette_survives(b)) return cancel_event();
      s.biadec = 0;
    } else {
      trackr.wscrng = std::fabs(b) * s.wee;
    }
  }
  return run_decay();
}

Kstep kaskad_decay() {
  kst.biadec = 0;
  trackr.wscrng = kst.wee;
  return run_decay();
}

Kstep kaskad_delta_ray() {
  KaskadState& s = kst;
  trackr.wscrng = s.wee;
  mark_event_point();
  refresh_trackr(true);
  bool lrejec = false;
  deltar(s.ij, s.ekin, s.pla, s.txx, s.tyy, s.tzz, trackr.cxtrpl, trackr.cytrpl, trackr.cztrpl,
         trackr.wscrng, s.mmat, lrejec);
  if (lrejec) return resume_charged_stepping();
  evtflg.ldltry = true;
  trackr.wcinou = resnuc.ichbln * trackr.wscrng;
  if (flgsco.lntchr) geochr(s.ij, s.xx, s.yy, s.zz, s.mreg, trackr.wcinou, 11, s.llo, s.ekin, 0);
  if (mgddcm.ludraw) usdraw(103, s.mreg, s.xx, s.yy, s.zz);
  s.ageevt = trackr.atrack;
  s.dunear = cmmdnr.ddnear;
  s.npprmr = 1;
  s.npsecn = genstk.np;
  return Kstep::main_loop;
}

Kstep kaskad_pair() {
  KaskadState& s = kst;
  trackr.wscrng = s.wee;
  mark_event_point();
  refresh_trackr(false);
  // Below the pair threshold of the material no pair is made (the generic heavy ion has none).
  if (s.ij != -2 && !(s.ekin > 0 && brprhv.t0pair(s.mmat) / s.ekin < 1)) return cancel_event();
  int mat = s.mmat;
  double sigpai = s.sigmcp;
  if (is_compound(s.mmat)) {
    ComponentChoice cc;
    cc.start(s.mmat);
    for (int c = 0; c < cc.n; ++c) cc.add(c, sgtpai(s.ij, s.ekin, s.elke, cc.material(c), false));
    const int c = cc.choose();
    mat = cc.material(c);
    sigpai = cc.element_sigma(c);
  }
  hvpair(s.ij, s.ekin, s.pla, s.txx, s.tyy, s.tzz, trackr.cxtrpl, trackr.cytrpl, trackr.cztrpl,
         trackr.wscrng, mat, sigpai);
  evtflg.lpairp = true;
  return finish_em_event(104, 141);
}

Kstep kaskad_bremsstrahlung() {
  KaskadState& s = kst;
  trackr.wscrng = s.wee;
  mark_event_point();
  refresh_trackr(false);
  if (!(s.ekin > 0 && brprhv.t0brem(s.mmat) / s.ekin < 1)) return cancel_event();
  const double v = brprhv.t0brem(s.mmat) / s.ekin;
  int mat = s.mmat;
  s.sigbre = s.sigmcb;
  if (is_compound(s.mmat)) {
    // Each element's cross section is corrected for the screening of the compound as a whole.
    const int ipp = dpdxcm.ijdpdx(s.ij);
    const double am = paprop.am(s.ij);
    const bool screen = ipp >= 1 && am > 0 && v > 0;
    const double vm = screen ? kElectronMass * brprhv.vcr0br(s.mmat) / am : 0.0;
    ComponentChoice cc;
    cc.start(s.mmat);
    for (int c = 0; c < cc.n; ++c) {
      const int mc = cc.material(c);
      double sig = sgtbre(s.ij, s.ekin, s.elke, mc, false);
      if (screen && sig > kTiny) {
        const double vc = kElectronMass * brprhv.vcr0br(mc) / am;
        sig -= 0.5 * brprhv.pcbrem(ipp, mc) *
               (std::log((vc / v) * (vc / v) + 1) - std::log((vm / v) * (vm / v) + 1));
      }
      cc.add(c, sig);
    }
    const int c = cc.choose();
    mat = cc.material(c);
    s.sigbre = cc.element_sigma(c);
  }
  hvbrem(s.ij, s.ekin, s.pla, s.txx, s.tyy, s.tzz, trackr.cxtrpl, trackr.cytrpl, trackr.cztrpl,
         trackr.wscrng, mat, s.mmat);
  evtflg.lbrmsp = true;
  return finish_em_event(105, 151);
}

} // namespace voran
