// Bookkeeping after an inelastic-like interaction (hadron-nucleus, photonuclear, muon-nuclear,
// neutrino, electromagnetic dissociation, capture at rest): the final state goes to the user
// yield hook, the event to the star and run tallies, the residual nucleus to its estimators,
// heavy fragments become products, the energy of recoils and fragments that are not transported
// is deposited on the spot, and the products wait for the loading at the top of the main loop.
#include <algorithm>
#include <cmath>

#include "dedx/energy_loss.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "hadronic/interaction_driver.hpp"
#include "numerics/flabrt.hpp"
#include "optical/optical_transport.hpp"
#include "records/cmmdnr.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/genstk.hpp"
#include "records/mgddcm.hpp"
#include "records/opphcm.hpp"
#include "records/parevt.hpp"
#include "records/resnuc.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/usryl.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "scoring/stprnc.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/scoring_handoffs.hpp"
#include "transport/stack_utilities.hpp"
#include "user/mgdraw.hpp"

namespace voran {

namespace {

constexpr int kNeutron = 8;
constexpr int kResidualSlot = 30; // fragment slot that describes the residual to the yield hook

// The final state of the event handed to the yield hook (regions -1 and -2, caller code 1);
// neutron products add their weight to the neutron balance either way.
void report_final_state(double w) {
  const KaskadState& s = kst;
  const bool hook = usryl.lscuyl;
  if (hook)
    usrscy(-s.ij - 100, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, -1, -2, w, 1, s.llo, s.ekin, s.pla);
  for (int i = genstk.np0 + 1; i <= genstk.np; ++i) {
    if (hook)
      usrscy(genstk.kpart(i), s.xx, s.yy, s.zz, genstk.cxr(i), genstk.cyr(i), genstk.czr(i), -1, -2,
             genstk.wei(i), 1, s.llo, genstk.tki(i), genstk.plr(i));
    if (genstk.kpart(i) == kNeutron) trackr.wninou += genstk.wei(i);
  }
  if (!hook) return;
  if (parevt.lheavy) {
    for (int k = 1; k <= fheavy.npheav; ++k)
      usrscy(-fheavy.kheavy(k), s.xx, s.yy, s.zz, fheavy.cxheav(k), fheavy.cyheav(k),
             fheavy.czheav(k), -1, -2, fheavy.wheavy(k), 1, s.llo, fheavy.tkheav(k),
             fheavy.pheavy(k));
  }
  if (resnuc.ibres > 0) {
    const double p = std::sqrt(resnuc.pxres * resnuc.pxres + resnuc.pyres * resnuc.pyres +
                               resnuc.pzres * resnuc.pzres);
    resnuc.ptres = p;
    const double d = std::max(p, 1e-30);
    // The hook identifies the residual through fragment slot 30 for the length of the call.
    const double amheav = fheavy.amheav(kResidualSlot), amnhea = fheavy.amnhea(kResidualSlot);
    const int icheav = fheavy.icheav(kResidualSlot), ibheav = fheavy.ibheav(kResidualSlot);
    fheavy.amheav(kResidualSlot) = resnuc.ammres;
    fheavy.amnhea(kResidualSlot) = resnuc.amnres;
    fheavy.icheav(kResidualSlot) = resnuc.icres;
    fheavy.ibheav(kResidualSlot) = resnuc.ibres;
    usrscy(-kResidualSlot, s.xx, s.yy, s.zz, resnuc.pxres / d, resnuc.pyres / d, resnuc.pzres / d,
           -1, -2, w, 1, s.llo, resnuc.ekres, p);
    fheavy.amheav(kResidualSlot) = amheav;
    fheavy.amnhea(kResidualSlot) = amnhea;
    fheavy.icheav(kResidualSlot) = icheav;
    fheavy.ibheav(kResidualSlot) = ibheav;
  }
}

// Residual nucleus to the residual-nuclei estimators under caller code icall.
void score_residual(double w, int icall) {
  const KaskadState& s = kst;
  stprnc(s.xx, s.yy, s.zz, s.mreg, w, icall);
  georsn(s.ij, s.xx, s.yy, s.zz, s.mreg, w, icall, s.llo, s.ekin);
}

// Energy bookkeeping when the models report their energy tallies.
void deposit_reported_energy(double w) {
  KaskadState& s = kst;
  const int ic = trackr.iprodc;
  sumcou.edpsco(static_cast<int>(kEdBinding), ic) += genstk.tvbind * w;
  const double ecm = genstk.tvcms * w;
  sumcou.edpsco(static_cast<int>(kEdModel), ic) += ecm;
  if (!parevt.lheavy) {
    // Light fragments that the models do not produce explicitly still count as produced.
    sumcou.weprdc(-3, ic) += (resnuc.ievdeu + resnuc.iprdeu) * w;
    sumcou.weprdc(-4, ic) += (resnuc.ievtri + resnuc.iprtri) * w;
    sumcou.weprdc(-5, ic) += (resnuc.iev3he + resnuc.ipr3he) * w;
    sumcou.weprdc(-6, ic) += (resnuc.iev4he + resnuc.ipr4he) * w;
  }
  if (resnuc.lrnfss) sumcou.weifis(s.ij, ic) += w;
  if (parevt.lheavy) {
    stckrs(2, w);
    if (flgsco.lrnstp && resnuc.ibres > 0) {
      ++trackr.ltrack;
      stprnc(s.xx, s.yy, s.zz, s.mreg, w, 1100);
      --trackr.ltrack;
      georsn(s.ij, s.xx, s.yy, s.zz, s.mreg, w, 1100, s.llo, s.ekin);
    }
    hv2stk(s.npsecn, false);
    genstk.tvheav = 0;
  } else if (flgsco.lrnstp) {
    const int ievpro = resnuc.ievpro;
    resnuc.ievpro = 0;
    score_residual(w, -1100);
    resnuc.ievpro = ievpro;
  }
  double shares = 0;
  if (opphcm.lopphp(s.mmat)) {
    trackr.mtrack = 1;
    trackr.dtrack(1) = genstk.tvrecl + genstk.tvheav;
    s.dedxsc = trackr.dtrack(1); // the deposit the scintillation light is taken from
    propph(s.mreg, s.mreg, cmmdnr.ddnear, s.lemagn, s.dedxck, s.dedxsc, s.avddsc, 2, s.xx, s.yy,
           s.zz);
    shares = s.dedxck + s.dedxsc;
  }
  const double eloc = (genstk.tvrecl + genstk.tvheav - shares) * w;
  sumcou.edpsco(static_cast<int>(kEdRecoil), ic) += eloc;
  const double enwg = ecm + eloc;
  const bool residual = resnuc.ibres > 0;
  trackr.dptrck(1, 1) = residual ? resnuc.pxres : 0.0;
  trackr.dptrck(2, 1) = residual ? resnuc.pyres : 0.0;
  trackr.dptrck(3, 1) = residual ? resnuc.pzres : 0.0;
  if (flgsco.lniels && residual) {
    if (enwg <= 1e-30 && resnuc.ekres > 1e-30) flabrt("KASKAD", "ENGW =< 0 && EKRES > 0");
    const double e = fmniel(resnuc.amnres / 0.93149432, resnuc.icres, s.miat, resnuc.ekres);
    trackr.tkniel = trackr.tkrnie = trackr.tkedpa = e;
  }
  if (mgddcm.ledraw) endraw(11, s.mreg, enwg, s.xx, s.yy, s.zz);
  handoff_energy_begin();
  if (enwg > 1e-30) geoden(kEnergyCode, s.xx, s.yy, s.zz, s.mreg, enwg, 4030, s.llo, enwg, 0);
  if (flgsco.lumomb) {
    for (int k = 1; k <= 3; ++k)
      geomom(kMomentCode + k - 1, s.xx, s.yy, s.zz, s.mreg, trackr.dptrck(k, 1) * w, 4030, s.llo,
             enwg, 0);
  }
}

} // namespace

Kstep kaskad_after_inelastic() {
  KaskadState& s = kst;
  const double w = trackr.wscrng;
  const int ic = trackr.iprodc;
  s.npprmr = genstk.np0;
  if (genstk.np0 > 0 && trackr.jtrack != -2) genstk.kpart(1) = trackr.jtrack;
  s.npsecn = genstk.np;
  trackr.wcinou = resnuc.ichbln * w;
  if (resnuc.ibres >= 1) trackr.wcinou += resnuc.icres * w;

  report_final_state(w);

  trackr.lfsssc = resnuc.lrnfss;
  if (s.ekin >= thrscm.ethstr) geostr(s.ij, s.xx, s.yy, s.zz, s.mreg, w, 402, s.llo, s.ekin);
  add_count(sumcou.ntstar, sumcou.mtstar);
  sumcou.westar(s.ij, ic) += w;
  if (mgddcm.ludraw) usdraw(101, s.mreg, s.xx, s.yy, s.zz);

  if (parevt.levprt) {
    deposit_reported_energy(w);
  } else {
    const double e = (genstk.tv + genstk.tvcms + genstk.tvrecl) * w;
    if (mgddcm.ledraw) endraw(11, s.mreg, e, s.xx, s.yy, s.zz);
    handoff_energy_begin();
    geoden(kEnergyCode, s.xx, s.yy, s.zz, s.mreg, e, 403, s.llo, e, 0);
    sumcou.edpsco(static_cast<int>(kEdRecoil), ic) += e;
  }
  if (flgsco.lntchr) geochr(s.ij, s.xx, s.yy, s.zz, s.mreg, trackr.wcinou, 4030, s.llo, s.ekin, 0);

  handoff_energy_end();
  genstk.tvheav = 0;
  genstk.tv = 0;
  fheavy.npheav = 0;
  evtflg.linevt = true;
  return Kstep::main_loop;
}

} // namespace voran
