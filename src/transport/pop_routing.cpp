// What happens to a popped particle before its first step: the user medium hook and the weight
// window of its region, the strangeness state of a neutral kaon, the set-up of the track and of
// the transport variables, and the routing to the black hole, a forced event, the shower code,
// the time-limit kill, the below-threshold treatment or ordinary stepping.
#include <algorithm>
#include <cmath>

#include "emshower/shower_transport.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "input/run_cards.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/cmwydl.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/paprop.hpp"
#include "records/phnccm.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/wwindw.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/neutral_step.hpp"
#include "transport/scoring_handoffs.hpp"
#include "transport/stack_utilities.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double kSqrtHalf = 0.7071067811865475;

// A region number outside the geometry's regions (a particle placed where no region was found)
// has no region data; such a particle counts as being in the black hole.
bool valid_region(int reg) { return reg >= 1 && reg <= qvzmat.nregs; }

// Material of region reg for the kind of radiation iprodc.
int region_material(int reg, int iprodc) {
  return valid_region(reg) ? qvzmat.medqvz(reg, iprodc) : 1;
}

// The top entry is killed by the user medium hook: its carried state is cleared and it is popped.
void kill_top() {
  Qvzstk& q = qvzstk;
  const int t = q.npqvza;
  q.lraddc(t) = false;
  q.aknshr(t) = -2;
  q.igroup(t) = 0;
  q.lfrphn(t) = false;
  q.lcntrk(t) = false;
  --q.npqvza;
}

// Weight window of the region at the pop. Returns false when the particle was rouletted away.
bool weight_window() {
  const KaskadState& s = kst;
  Qvzstk& q = qvzstk;
  const Wwindw& w = wwindw;
  const int iprodc = trackr.iprodc;
  // No window when the areas were never laid out, the region has none, or the kind of
  // radiation is exempt.
  if (w.iwlbgn <= 0 || !valid_region(s.mreg)) return true;
  double wlow = blnkcm.dget(w.iwlbgn + s.mreg);
  if (wlow < 0 || !prvsdc.lpvdhm(3, iprodc)) return true;
  wlow *= w.extwwn(s.ij);
  // The window's energy scale; a non-positive factor leaves the particle outside any window.
  const double emul = blnkcm.dget(w.iwmbgn + s.mreg);
  if (!(emul > 0)) return true;
  const double es = s.ekin / emul;
  if (!(es < w.ethww1(s.ij) && (s.llo > 1 || w.lwwprm))) return true;
  double wup = w.extwwn(s.ij) * blnkcm.dget(w.iwhbgn + s.mreg);
  const double wt = q.wtqvz(q.npqvza);
  // Above ethww2 the window widens linearly up to the factor wwexwd at ethww1.
  const double frac =
      es > w.ethww2(s.ij) ? (es - w.ethww2(s.ij)) / (w.ethww1(s.ij) - w.ethww2(s.ij)) : -1.0;

  if (wt < wlow) {
    if (frac >= 0) {
      wlow *= (1.0 / w.wwexwd(s.ij) - 1.0) * frac + 1.0;
      if (wt >= wlow) return true;
    }
    // Russian roulette: survivors carry 1.3 times the lower limit; a loser's entry is reset and
    // popped.
    const double wsurv = 1.3 * wlow;
    if (flrndm() >= wt / wsurv) {
      rsfstk();
      --q.npqvza;
      return false;
    }
    q.wtqvz(q.npqvza) = wsurv;
  } else if (wt > wup) {
    if (frac >= 0) {
      wup *= (w.wwexwd(s.ij) - 1.0) * frac + 1.0;
      if (wt <= wup) return true;
    }
    if (q.npqvza > 39947) {
      rt::write_l(iounit::lunerr,
                  "*** Kaskad: splitting not performed for missing room in Voran stack ***");
      return true;
    }
    // At most three splits, each halving the top entry and copying it onto a new top.
    for (int k = 1; k <= 3; ++k) {
      const int t = q.npqvza;
      q.wtqvz(t) *= 0.5;
      dplstk(t, t + 1);
      q.npqvza = t + 1;
      q.nstmax = std::max(q.nstmax, q.npqvza);
      if (!(q.wtqvz(q.npqvza) > 50 * wup)) break;
    }
  }
  return true;
}

// Strangeness state of a neutral kaon, and the lifetime used for the decay.
void neutral_kaon_state() {
  KaskadState& s = kst;
  Qvzstk& q = qvzstk;
  Sgtbcm& k = sgtbcm;
  const int t = q.npqvza;
  if (s.ij == 24 || s.ij == 25) {
    // A K0 or anti-K0 is a mixture of K-short and K-long; a continuing one brings its amplitude.
    if (q.aknshr(t) >= -1) {
      trackr.akshrt = q.aknshr(t);
      trackr.aklong = std::sqrt(std::max(0.0, (1 - trackr.akshrt) * (1 + trackr.akshrt)));
      q.aknshr(t) = -2;
    } else {
      trackr.akshrt = (49 - 2 * s.ij) * kSqrtHalf;
      trackr.aklong = kSqrtHalf;
    }
    s.ageka0 = trackr.atrack;
    k.lkaon0 = true;
    k.lkaosl = false;
    k.lkshrt = flrndm() < trackr.akshrt * trackr.akshrt;
    s.ijdc = k.lkshrt ? 19 : 12;
  } else if (s.ij == 19 || s.ij == 12) {
    s.ageka0 = trackr.atrack;
    k.lkaosl = true;
    k.lkaon0 = false;
    s.ijdc = s.ij;
    k.lk0bar = flrndm() < 0.5;
  } else {
    k.lkaon0 = k.lkaosl = false;
    s.ijdc = s.ij;
  }
  s.ttmnlf = paprop.tmnlf(s.ijdc);
}

// Inelastic interaction length (cm) of the particle in hand in its material at the current
// energy. For a compound the inverse lengths of the components add up: each component's atom
// density (atoms per barn-cm) times its cross section per atom (mb, 1e-3 barn).
double inelastic_length() {
  const KaskadState& s = kst;
  double sine = 0, ainl = 0;
  const int m = s.mmat;
  if (qvzmat.icomp(m) <= 0) {
    siginm(s.ij, m, s.ekin, s.pla, sine, ainl);
    return qvzmat.rho(m) > 0 ? ainl / qvzmat.rho(m) : 1e30;
  }
  double sum = 0; // per cm
  const int first = qvzmat.icomp(m);
  for (int c = first; c < first + qvzcmp.icompl(m); ++c) {
    siginm(s.ij, qvzcmp.matnum(c), s.ekin, s.pla, sine, ainl);
    sum += qvzcmp.aocmbc(c) * sine * 1e-3;
  }
  return sum > 0 ? 1.0 / sum : 1e30;
}

} // namespace

Kstep kaskad_pop_adjust() {
  KaskadState& s = kst;
  Qvzstk& q = qvzstk;
  const int t = q.npqvza;
  const int iprodc = trackr.iprodc;

  if (rrcoun.lmducl(region_material(s.mreg, iprodc))) {
    double pla = q.pmoqvz(t);
    double wee = q.wtqvz(t);
    const int newreg = s.mreg;
    const double x = q.xqvz(t), y = q.yqvz(t), z = q.zqvz(t);
    double tx = q.txqvz(t), ty = q.tyqvz(t), tz = q.tzqvz(t);
    usrmed(s.ij, s.ekin, pla, wee, s.mreg, newreg, x, y, z, tx, ty, tz);
    if (wee < 1e-30) {
      kill_top();
      return Kstep::main_loop;
    }
    q.wtqvz(t) = wee;
  }
  if (!weight_window()) return Kstep::main_loop;
  neutral_kaon_state();
  return kaskad_track_setup();
}

Kstep kaskad_track_setup() {
  KaskadState& s = kst;
  Qvzstk& q = qvzstk;
  Trackr& tr = trackr;
  const int t = q.npqvza;
  const int iprodc = tr.iprodc;

  cmtime.tcutof = cmtime.tctffp(s.ij) + cmtime.tstart + cmtime.tdelap(s.ij);

  s.pla = q.pmoqvz(t);
  s.xx = q.xqvz(t);
  s.yy = q.yqvz(t);
  s.zz = q.zqvz(t);
  cmmdnr.ddnear = q.dfnear(t);
  s.txx = q.txqvz(t);
  s.tyy = q.tyqvz(t);
  s.tzz = q.tzqvz(t);
  tr.cxtrpl = q.txpol(t);
  if (std::fabs(q.txpol(t)) > 1.000000000000001) {
    tr.cytrpl = tr.cztrpl = 0;
  } else {
    tr.cytrpl = q.typol(t);
    tr.cztrpl = q.tzpol(t);
  }
  s.wee = q.wtqvz(t);
  tr.cmtrck = q.cmpath(t);
  s.cfrcph = q.frcphn(t);
  s.lcfrph = q.lfrphn(t);
  q.lfrphn(t) = false;

  kaskad_refresh_track();
  tr.j0trck = 0;
  tr.lpkill = false;

  s.mmat = region_material(s.mreg, iprodc);
  const int malt = dpdxcm.maltmt(s.mmat);
  s.miat = malt >= 1 && paprop.ichrge(s.ij) != 0 ? malt : s.mmat;
  if (valid_region(s.mreg)) {
    gtrhsc(s.mreg, s.sfrhio, s.sfrhot);
  } else {
    s.sfrhio = s.sfrhot = 1;
  }

  q.nstaol = 0;
  dplstk(t, 0);
  rsfstk();
  --q.npqvza;

  s.nsurf = 0;
  s.idisc = 0;
  mulbou.lbndrx = false;
  mulbou.nrgbef = mulbou.nrgaft = s.newreg = s.mreg;
  ltclcm.newlat = ltclcm.mlattc;
  mulbou.lnorml = false;
  s.lemagn =
      valid_region(s.mreg) && (cmwydl.lmgfon(s.mreg, iprodc) || cmwydl.lelfon(s.mreg, iprodc));
  return Kstep::route;
}

Kstep kaskad_route() {
  KaskadState& s = kst;

  if (s.mmat == 1) {
    // The particle was put into the black hole: it leaves the problem at once.
    if (s.black_hole_messages <= 10) {
      ++s.black_hole_messages;
      rt::write_l(iounit::lunout, "");
      rt::write_l(iounit::lunout, " **** Stack particle in the black hole!!", " Type", s.ij,
                  " Position", static_cast<float>(s.xx), static_cast<float>(s.yy),
                  static_cast<float>(s.zz), " ****");
    }
    trackr.lt1trk = ltclcm.mlattc;
    handoff_local_deposit(s.ij, s.newreg, kEdEscape, 701, 14, 1);
    return Kstep::finished;
  }

  if (s.lcfrph) {
    if (chpprp.prname(s.ij).contains("NEUTRI"))
      s.lntrno = true;
    else if (phnccm.ifphnc(s.mmat) >= 1)
      s.lnwphn = true;
    if (s.lntrno || s.lnwphn) {
      // The forced event takes place where the particle stands.
      s.sigmce = s.sigmcd = s.sigmcr = s.sigmcp = s.sigmcb = s.sigmcm = 0;
      s.sigmci = s.sigmct = -s.cfrcph;
      s.sigtot = (s.sigmce + s.sigmci) * s.sfrhot; // no collision estimate for a forced event
      return Kstep::inelastic;
    }
  }

  if (s.lephad == 2 && (wydswt.lwydon || s.mmat > 2)) return Kstep::em_handoff;
  if (trackr.atrack >= cmtime.tcutof) return Kstep::time_kill;
  if (thrscm.ethrij(s.ij) >= s.ekin && (s.ij == 8 || s.mmat > 2)) return Kstep::below_threshold;
  if (!s.lcfrph || !wydswt.lwydph) return Kstep::event_setup;

  // Forced inelastic interaction at the distance carried with the particle.
  const double length = inelastic_length();
  s.sigmci = s.sigmct = 1.0 / length;
  s.sigmce = s.sigmcd = s.sigmcr = s.sigmcp = s.sigmcb = s.sigmcm = 0;
  s.sigtot = s.sigmci * s.sfrhot; // what the collision estimate of the event divides by
  s.rcmevt = s.rcm = s.cfrcph;
  s.amfprs = s.cfrcph * s.sigmci * s.sfrhot;
  s.cijmfp = length;
  s.lforin = true;
  return Kstep::neutral_step;
}

Kstep kaskad_em_handoff() {
  KaskadState& s = kst;
  const double edisc = paprop.amdisc(s.ij) + s.ekin;
  if (edisc < 5e-16) return Kstep::main_loop;
  if (wydswt.lwydon) {
    const double etot = paprop.am(s.ij) + s.ekin;
    const int reg = s.lrhalf ? s.mreg : -s.mreg;
    kaswyd(s.ij, etot, s.pla, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee, trackr.atrack, reg,
           ltclcm.mlattc, s.llo);
    mulbou.lsense = false;
    return Kstep::finished;
  }
  // Without the shower code the particle's energy is deposited where it stands.
  mulbou.nrgbef = mulbou.nrgaft = s.mreg;
  mulbou.lbndrx = false;
  trackr.ntrack = trackr.mtrack = 0;
  handoff_local_deposit(kEmEnergyCode, s.mreg, kEdEmOff, edisc < 0.2 ? 504 : 502, 12, 0);
  return Kstep::finished;
}

} // namespace voran
