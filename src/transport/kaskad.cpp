// The transport loop of the main stack: history start, the main loop that loads pending
// products, pops the top entry and sends it to its family, the radioactive nucleus decayed at
// rest and the hand-off of heavy fragments to the heavy-ion loop.
#include "transport/kaskad.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "decay/decays.hpp"
#include "decay/radioactive_decay.hpp"
#include "emshower/shower_transport.hpp"
#include "geometry/geometry_services.hpp"
#include "nuclear/heavy_ions.hpp"
#include "numerics/flabrt.hpp"
#include "optical/optical_transport.hpp"
#include "records/cmtime.hpp"
#include "records/crytrn.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/multmp.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "records/rdpstk.hpp"
#include "records/resnuc.hpp"
#include "records/sgtbcm.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "scoring/stprnc.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/scoring_handoffs.hpp"
#include "transport/stack_utilities.hpp"
#include "transport/transport_services.hpp"
#include "transport/trapped_particles.hpp"
#include "user/mgdraw.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {
// The dispatch of one block, in line in the loop of kaskad.
[[gnu::always_inline]] inline Kstep run_block(Kstep step) {
  switch (step) {
  case Kstep::main_loop: return kaskad_main_loop();
  case Kstep::finished: return kaskad_finish_particle();
  case Kstep::end_history: return Kstep::end_history;
  case Kstep::route: return kaskad_route();
  case Kstep::em_handoff: return kaskad_em_handoff();
  case Kstep::event_setup: return kaskad_event_setup();
  case Kstep::neutral_step: return kaskad_neutral_step();
  case Kstep::neutral_next: return kaskad_neutral_next();
  case Kstep::boundary: return kaskad_boundary();
  case Kstep::charged_setup: return kaskad_charged_setup();
  case Kstep::charged_step: return kaskad_charged_step();
  case Kstep::time_kill: return kaskad_time_kill();
  case Kstep::below_threshold: return kaskad_below_threshold();
  case Kstep::at_rest: return kaskad_at_rest();
  case Kstep::inelastic: return kaskad_inelastic();
  case Kstep::elastic: return kaskad_elastic();
  case Kstep::decay_biased: return kaskad_decay_biased();
  case Kstep::decay: return kaskad_decay();
  case Kstep::delta_ray: return kaskad_delta_ray();
  case Kstep::pair: return kaskad_pair();
  case Kstep::bremsstrahlung: return kaskad_bremsstrahlung();
  case Kstep::after_inelastic: return kaskad_after_inelastic();
  }
  return Kstep::end_history;
}
} // namespace

Kstep kaskad_block(Kstep step) { return run_block(step); }

namespace {

bool any_dump() { return mgddcm.lddraw || mgddcm.ledraw || mgddcm.lsdraw || mgddcm.ludraw; }

// Removes the top entry of the main stack without transporting it.
void drop_top() {
  rsfstk();
  --qvzstk.npqvza;
}

// An optical photon taken from the main stack (a primary of an optical-photon source) moves to
// the optical stack, whose transport runs at the top of the main loop. It carries its energy,
// position, direction, polarisation (-2: still to be chosen), weight, age, path, region and user
// data; being its own parent it is recorded as a photon of kind -1 without a parent energy.
void optical_photon_to_its_stack(int t) {
  const Qvzstk& q = qvzstk;
  Opphst& o = opphst;
  if (o.lstopp >= dimpar::mostck) kasoph(false);
  const int i = ++o.lstopp;
  o.lmxopp = std::max(o.lmxopp, i);
  o.wtopph(i) = q.wtqvz(t);
  o.poptph(i) = q.tkeqvz(t);
  o.xoptph(i) = q.xqvz(t);
  o.yoptph(i) = q.yqvz(t);
  o.zoptph(i) = q.zqvz(t);
  o.txopph(i) = q.txqvz(t);
  o.tyopph(i) = q.tyqvz(t);
  o.tzopph(i) = q.tzqvz(t);
  o.txpopp(i) = q.txpol(t);
  o.typopp(i) = q.typol(t);
  o.tzpopp(i) = q.tzpol(t);
  o.donear(i) = q.dfnear(t);
  o.agopph(i) = q.agestk(t);
  o.apropp(i) = q.agestk(t);
  o.tpropp(i) = 0;
  o.cmpopp(i) = q.cmpath(t);
  for (int k = 1; k <= 11; ++k) {
    o.sparok(k, i) = q.sparek(k, t);
    o.ispork(k, i) = q.ispark(k, t);
  }
  o.loopph(i) = q.loqvz(t);
  o.louopp(i) = q.louse(t);
  o.nregop(i) = std::abs(q.nrgqvz(t));
  o.nlatop(i) = q.nlattc(t);
  o.ipropp(i) = -1;
  o.lpropp(i) = q.loqvz(t);
  o.npropp(i) = 0;
}

// User flag, user variables and user flags of stack entry t become those of the track.
void take_user_data(int t) {
  trackr.llouse = qvzstk.louse(t);
  for (int k = 1; k <= 11; ++k) {
    trackr.spausr(k) = qvzstk.sparek(k, t);
    trackr.ispusr(k) = qvzstk.ispark(k, t);
  }
}

// A radioactive nucleus taken from the stack decays at once at its position; its products wait
// in genstk for the next pass of the main loop. Returns false when the entry was dropped instead.
bool decay_at_rest(int t, int c) {
  KaskadState& s = kst;
  Qvzstk& q = qvzstk;
  if (q.wtqvz(t) < 1e-30 || !rdcycm.ldordc) {
    drop_top();
    return false;
  }
  s.wee = q.wtqvz(t);
  s.ij = c;
  s.mreg = q.nrgqvz(t);
  s.llo = q.loqvz(t);
  trackr.ltrack = s.llo;
  ltclcm.mlattc = q.nlattc(t);
  take_user_data(t);
  s.xx = q.xqvz(t);
  s.yy = q.yqvz(t);
  s.zz = q.zqvz(t);
  s.dunear = q.dfnear(t);
  genstk.np = genstk.np0 = 0;
  s.npprmr = 0;
  s.nrdcys = 0; // every product is radiation of the radioactive decay

  // The entry carries the nuclide's data in re-used members.
  const double t12 = -q.tkeqvz(t);
  const double exm = q.pmoqvz(t);
  trackr.atrack = s.ageevt = q.agestk(t);
  const int kindx = (-q.igroup(t)) % 1000000;
  trackr.ktrack = -q.igroup(t) / 1000000;

  drop_top();
  geohsm(trackr.ihspnt, 0, -11, ltclcm.mlattc);
  s.ihsint = trackr.ihspnt;

  int ia = 0, iz = 0, is = 0;
  usrdci(c, ia, iz, is);
  rdcycm.iardcy = ia;
  rdcycm.izrdcy = iz;
  rdcycm.isrdcy = is;
  rdcycm.xprdcy = s.xx;
  rdcycm.yprdcy = s.yy;
  rdcycm.zprdcy = s.zz;
  rdcycm.mrrdcy = s.mreg;
  rdcycm.mlrdcy = ltclcm.mlattc;

  // The decay radiation is followed up to the latest time cut of its particle types.
  if (rdcycm.lardcy) {
    double tmax = -1e300;
    for (int k : {3, 4, 5, 6, 7, -6}) tmax = std::max(tmax, cmtime.tctffp(k) + cmtime.tdelap(k));
    cmtime.tcutof = cmtime.tstart + tmax;
  } else {
    cmtime.tcutof = 1e30;
  }
  const int ireg = std::abs(s.mreg);
  const bool ldordy =
      ireg < 1 || ireg > qvzmat.nregs || qvzmat.medqvz(ireg, 2) == qvzmat.medqvz(ireg, 1);

  rdcyev(ia, iz, is, t12, exm, kindx, s.wee, ldordy, false);
  if (mgddcm.ludraw) usdraw(110, s.mreg, s.xx, s.yy, s.zz);

  s.npsecn = genstk.np;
  rdcycm.lrddcy = true;
  trackr.wtrack = trackr.wscrng = s.wee;
  evtflg.lrdcay = true;
  trackr.wcinou = resnuc.ichbln * s.wee;

  if (flgsco.lrnstp) {
    for (int d = 1; d <= rddgtr.ndaugh; ++d) {
      const double wd = rddgtr.brctot(d) * trackr.wscrng;
      if (!rdcycm.lardcy) stdcyw(d, 0);
      resnuc.ihyres = 0;
      resnuc.ibres = rddgtr.iadgtr(d);
      resnuc.icres = rddgtr.izdgtr(d);
      resnuc.ismres = rddgtr.isdgtr(d);
      if (resnuc.ibres > 0) {
        stprnc(s.xx, s.yy, s.zz, s.mreg, wd, 999999);
        georsn(s.ij, s.xx, s.yy, s.zz, s.mreg, wd, 999999, s.llo, 0.0);
      }
    }
    resnuc.ibres = resnuc.icres = 0;
  }
  if (flgsco.lntchr) {
    const int iprodc = trackr.iprodc;
    trackr.iprodc = 2;
    geochr(s.ij, s.xx, s.yy, s.zz, s.mreg, trackr.wcinou, 999999, s.llo, 0.0, 0);
    trackr.iprodc = iprodc;
  }
  rdcycm.lrddcy = false;
  trackr.ktrack = 0;
  return true;
}

// An ion that kaskad does not step goes to the heavy-ion loop, whose products wait in genstk.
void heavy_fragment_handoff(int t, int c) {
  KaskadState& s = kst;
  Qvzstk& q = qvzstk;
  if (!parevt.lheavy) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " *** \"Heavy\" on stack but no transport activated ***");
    flabrt("KASKAD", "STOP:KASKAD-ILOQVZ-LHEAVY");
  }
  if (c >= -6 && c <= -1) {
    // Light ions beyond the transported limit (IONTRANS -3..-5) slow down here like any heavier
    // fragment; only one that the loop should have stepped itself is a fault.
    if (c < -2 && thrscm.lhvtrn && -c <= thrscm.khvtrn)
      flabrt("KASKAD", "STOP:KASKAD-ILOQVZ-LHVTRN");
    if (c == -2 && thrscm.liontr) flabrt("KASKAD", "STOP:KASKAD-ION-LIONTR");
  }
  Fheavy& f = fheavy;
  f.npheav = 1;
  f.kheavy(1) = -c;
  f.tkheav(1) = q.tkeqvz(t);
  f.pheavy(1) = q.pmoqvz(t);
  f.cxheav(1) = q.txqvz(t);
  f.cyheav(1) = q.tyqvz(t);
  f.czheav(1) = q.tzqvz(t);
  f.wheavy(1) = q.wtqvz(t);
  // The fragment is followed up to the proton's time cut.
  cmtime.tcutof = cmtime.tctffp(1) + cmtime.tstart + cmtime.tdelap(1);

  s.ij = c;
  s.llo = q.loqvz(t);
  trackr.ltrack = s.llo;
  take_user_data(t);
  s.mreg = std::abs(q.nrgqvz(t));
  ltclcm.mlattc = q.nlattc(t);
  trackr.atrack = s.ageevt = q.agestk(t);
  s.dunear = q.dfnear(t);
  s.xx = q.xqvz(t);
  s.yy = q.yqvz(t);
  s.zz = q.zqvz(t);
  trackr.akshrt = -2;
  dplstk(t, 0);
  drop_top();
  q.igroun = 0;
  trackr.cxtrpl = -2;
  trackr.cytrpl = trackr.cztrpl = 0;
  s.lmcsmg = false;
  sgtbcm.lkaon0 = sgtbcm.lkaosl = false;
  trackr.ihspnt = -1;
  s.lephad = 1;

  kashea(s.mreg, s.llo, trackr.atrack, s.dunear, s.xx, s.yy, s.zz, false);
  s.npsecn = genstk.np;
  s.npprmr = 0;
}

} // namespace

Kstep kaskad_main_loop() {
  KaskadState& s = kst;
  Qvzstk& q = qvzstk;

  // Products of the last event go on the stack first (the user hook may change them).
  if (s.npsecn > 0) {
    mdstck(1, s.npsecn);
    if (s.npsecn > 0 && kaskad_load_products() == Kstep::end_history) return Kstep::end_history;
  }
  if (rdpstk.nprdpr > 0) gtrdpr();

  trackr.lfsssc = false;
  mulbou.lbndrx = false;
  rsevfl();
  genstk.np = genstk.np0 = 0;
  s.rhalf = 1;
  s.nsurf = 0;
  s.npsecn = s.npprmr = 0;
  s.nrdcys = 1000000;
  if (s.ihsint > 0) {
    int zero = 0;
    geohsm(s.ihsint, 0, 0, zero);
  }
  s.ihsint = -1;

  for (;;) {
    trackr.ihspnt = -1;
    if (opphst.lstopp > 0) {
      kasoph(false);
      s.nsurf = 0;
    }
    if (q.npqvza == 0) {
      em2fls();
      if (q.npqvza == 0) {
        if (any_dump()) eedraw(s.ierr);
        return Kstep::end_history;
      }
    }

    const int t = q.npqvza;
    rdcycm.lrddcy = q.lraddc(t);
    rdcycm.dlrdcy = q.raddly(t);
    crytrn.lchnnl = q.lchqvz(t);
    crytrn.dechnl = q.dchqvz(t);
    if (!q.lraddc(t)) {
      trackr.iprodc = 1;
    } else {
      trackr.iprodc = 2;
      if (q.raddly(t) < -5e-16 && !rdcycm.lardcy) stdcyw(-rt::nint(q.raddly(t)), 1);
    }
    geohsm(q.nhspnt(t), -1, 1, q.nlattc(t));

    int c = q.iloqvz(t);
    if (std::abs(c) > 99999) {
      if (rdcycm.lrddcy && q.igroup(t) < 0) {
        if (!decay_at_rest(t, c)) continue;
        return Kstep::main_loop;
      }
      dcdion(c);
      q.iloqvz(t) = c;
    }
    if (q.wtqvz(t) < 1e-30 || (rdcycm.lrddcy && !rdcycm.ldordc)) {
      drop_top();
      continue;
    }
    if (c >= -30 && c < -6 && thrscm.liontr &&
        q.pmoqvz(t) > fheavy.amnhea(-c) / paprop.am(-6) * thrscm.pthrij(-6)) {
      // Fast enough to be stepped as the generic heavy ion.
      setion(c);
      q.iloqvz(t) = c;
      s.amuprj = std::abs(paprop.ibarch(-2));
    }
    if (c < 0 && (!thrscm.lhvtrn || -c > thrscm.khvtrn)) {
      heavy_fragment_handoff(t, c);
      return Kstep::main_loop;
    }
    if (paprop.ijdisc(c) > 0) {
      sumcou.edpsco(static_cast<int>(kEdDiscarded), trackr.iprodc) +=
          (q.tkeqvz(t) + paprop.amdisc(c)) * q.wtqvz(t);
      drop_top();
      continue;
    }
    if (c == -1) {
      // Optical photons are not stepped here: the optical transport takes them.
      optical_photon_to_its_stack(t);
      drop_top();
      continue;
    }
    s.amuprj = std::max(1, std::abs(paprop.ibarch(c)));

    // Load the particle.
    s.ij = c;
    take_user_data(t);
    trackr.ltrack = s.llo = q.loqvz(t);
    s.lspion = genthr.lionsp && s.ij < 0;
    s.izproj = paprop.ichrge(s.ij);
    trackr.zfftrk = trackr.zfrttk = s.izproj;
    s.ekin = q.tkeqvz(t);
    trackr.atrack = q.agestk(t);
    s.lrhalf = q.nrgqvz(t) > 0;
    s.mreg = std::abs(q.nrgqvz(t));
    trackr.akshrt = -2;
    ltclcm.mlattc = ltclcm.newlat = q.nlattc(t);
    q.igroun = q.igroup(t);

    if (s.ij == 3 || s.ij == 4 || s.ij == 7 || q.igroup(t) > 0) {
      // Electrons, positrons and photons, and neutrons inside the group transport, are not
      // biased at the pop.
      s.lephad = q.igroup(t) > 0 ? 1 : 2;
      s.ijdc = s.ij;
      s.ttmnlf = paprop.tmnlf(s.ij);
      sgtbcm.lkaon0 = sgtbcm.lkaosl = false;
      return kaskad_track_setup();
    }
    s.lephad = 1;
    return kaskad_pop_adjust();
  }
}

Kstep kaskad_finish_particle() {
  georst();
  return Kstep::main_loop;
}

void kaskad(int& ierr) {
  KaskadState& s = kst;
  s.ierr = 0;
  s.npsecn = s.npprmr = 0;
  s.nrdcys = 1000000000;
  genstk.np = genstk.np0 = 0;
  s.llo = 0;
  s.ihsint = -1;
  ltclcm.mlatm1 = ltclcm.mlattc;
  rsevfl();
  mulbou.lagain = mulbou.lsense = mulbou.lplgnl = mulbou.lbndrx = false;
  evtflg.ntrcks = qvzstk.npqvza;
  multmp.lmltmp = false;
  trackr.ktrack = 0;
  trackr.llouse = 0;
  trackr.spausr.fill(0);
  trackr.ispusr.fill(0);
  georst();

  // Steps of the particle being transported: one circling in a magnetic field in vacuum never
  // meets a boundary nor loses energy, and is discarded at the step limit as killed.
  long steps = 0;
  Kstep step = Kstep::main_loop;
  while (step != Kstep::end_history) {
    if (step == Kstep::event_setup || step == Kstep::neutral_step || step == Kstep::boundary ||
        step == Kstep::neutral_next) {
      step = kaskad_neutral_cycle(step, steps, kMaxStepsOfOneParticle);
      // Handed back a straight step only at the step limit, which acts below.
      if (step != Kstep::neutral_step) continue;
    }
    if (step == Kstep::route) {
      steps = 0;
    } else if ((step == Kstep::neutral_step || step == Kstep::charged_step) &&
               ++steps > kMaxStepsOfOneParticle) {
      trapped_particle("KASKAD", rt::trim_right(chpprp.prname(s.ij).view()), s.mreg,
                       kMaxStepsOfOneParticle, s.wee);
      step = Kstep::time_kill;
    }
    step = run_block(step);
  }
  ierr = s.ierr;
}

} // namespace voran
