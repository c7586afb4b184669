// Condensed-history stepping of charged hadrons, muons and ions in a material.
//
// The next discrete event is placed by sampling a number of mean free paths against a total
// cross section that bounds the true one over the coming energy loss; the particle then moves in
// steps limited by that budget, by the step optimisation and by the region's maximum step. Each
// step combines the continuous energy loss, the multiple (or single) Coulomb scattering, the
// field bending and the optical-photon production of the services, and hands the step to the
// scoring. When the sampled point is reached the exact cross section decides by rejection
// whether an event happens there, and which one. The cross sections are evaluated again only
// when the kinetic energy has fallen below 0.775 of the energy of the last evaluation.
//
// kaskad_charged_setup places the event and starts the stepping; kaskad_charged_step makes one
// step and returns the next block: the same block while no event is due, an event block, the
// boundary crossing, or one of the ways a particle stops.
#include <algorithm>
#include <cmath>

#include "dedx/dedx.hpp"
#include "dedx/effective_charge.hpp"
#include "dedx/energy_loss.hpp"
#include "dedx/multiple_scattering.hpp"
#include "dedx/scattered_direction.hpp"
#include "geometry/boundary_normals.hpp"
#include "geometry/geometry_step.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "input/run_cards.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "optical/optical_transport.hpp"
#include "photonuclear/em_dissociation.hpp"
#include "photonuclear/em_interactions.hpp"
#include "records/alldlt.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmelds.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/cmwydl.hpp"
#include "records/dpdxcm.hpp"
#include "records/emgtrn.hpp"
#include "records/flgsco.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/mulhd.hpp"
#include "records/multmp.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/rrcoun.hpp"
#include "records/stepsz.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/usplc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/neutral_step.hpp"
#include "transport/scoring_handoffs.hpp"
#include "transport/stack_utilities.hpp"
#include "transport/transport_services.hpp"

namespace voran {

namespace {

constexpr double kRcmeps = 5.000000000000001e-15; // relative tolerance on the step budget
constexpr double kReevaluate = 0.775;             // energy fraction that triggers a new evaluation
constexpr double kIonMass = 1.87561339;           // ions heavier than the deuteron get Zeff
constexpr int kMaxRedo = 1000;                    // repetitions of one geometric step

// Maximum step of region r (pool double word isxbgn + r).
double max_step(int r) { return kaskad_max_step(r); }

// Number of mean free paths to the next event.
double sample_mfp() { return -std::log(1.0 - flrndm()); }

// Distance of amfprs mean free paths at the macroscopic cross section sigmct (1e8 when there is
// no cross section).
double event_distance(const KaskadState& s) {
  const double sig = s.sigmct * s.sfrhot;
  return (s.sigmct > 1e-30 && sig > 0) ? s.amfprs / sig : 1e8;
}

// New step budget towards the sampled event: at most (r + 0.5) region maximum steps.
void new_budget(KaskadState& s, double distance) {
  s.rcmres = std::min(distance, (flrndm() + 0.5) * max_step(s.mreg));
  s.rcmeps = kRcmeps * s.rcmres;
}

// Back at the start point of the step, in its start cell.
void back_to_start(KaskadState& s) {
  s.xx = mulbou.xold;
  s.yy = mulbou.yold;
  s.zz = mulbou.zold;
  trackr.ntrack = 0;
}

// Decay length of the particle, with the decay biasing of its type applied.
double biased_decay_length(const KaskadState& s) {
  const double am = paprop.am(s.ij);
  if (am <= 0) return 1e30;
  double d = kClight * s.ttmnlf * s.pla / am;
  const double b = std::fabs(paprop.biasdc(s.ijdc));
  if (paprop.lbsdcy(s.ijdc))
    d = std::min(d, b);
  else if (b > 5e-16)
    d *= b;
  return d;
}

// The particle moves into newreg where it stands: material, energy-loss material, density
// factors, field flag and lattice cell of the new region.
void enter_newreg(KaskadState& s) {
  s.mreg = s.newreg;
  const int ip = trackr.iprodc;
  s.mmat = qvzmat.medqvz(s.mreg, ip);
  const int malt = s.mmat >= 1 ? dpdxcm.maltmt(s.mmat) : 0;
  s.miat = (malt >= 1 && paprop.ichrge(s.ij) != 0) ? malt : s.mmat;
  gtrhsc(s.mreg, s.sfrhio, s.sfrhot);
  s.lemagn = cmwydl.lmgfon(s.mreg, ip) || cmwydl.lelfon(s.mreg, ip);
  ltclcm.mlattc = ltclcm.newlat;
  cmmdnr.ddnear = 0;
}

// Report of a step that came out negative; `what` names the quantity.
void negative_step_report(const KaskadState& s, const char* fmt, double step, const char* what,
                          double x, double y, double z) {
  rt::write(iounit::lunerr, fmt, step);
  rt::write(iounit::lunerr, "(A,A,A,2I5,A,E15.5)", " Kaskad: ", what, " IJ,MREG=", s.ij, s.mreg,
            "E=", s.ekin);
  rt::write(iounit::lunerr, "(A,3E15.5,A,3E15.5)", "     Position = ", x, y, z,
            " Direction = ", s.txx, s.tyy, s.tzz);
}

// A step that could not advance: the particle goes back to the start point with its old
// direction, enters the region beyond, and the next event is set up there.
Kstep restart_in_newreg(KaskadState& s) {
  back_to_start(s);
  s.txx = mulbou.uold;
  s.tyy = mulbou.vold;
  s.tzz = mulbou.wold;
  if (s.newreg < 1) {
    // A boundary into the black hole comes back from the geometry as region -1: the particle
    // enters the black-hole region found beyond it, where the set-up deposits it. When no
    // region can be told, it leaves the geometry here.
    const int r = kaskad_black_hole_beyond();
    if (r < 1) {
      handoff_local_deposit(kEnergyCode, s.mreg, kEdEscape, 701, 14, 1);
      return Kstep::finished;
    }
    s.newreg = r;
  }
  enter_newreg(s);
  return Kstep::event_setup;
}

// Switch to single Coulomb scattering: `nfixed` > 0 imposes the number of single scatterings,
// otherwise it follows the cross section over the step, within 2..10 times the material's
// number per boundary approach and at least 1. The true step is cut to the distance of the
// first single scattering.
void switch_single(KaskadState& s, int nfixed) {
  mulbou.lsnsct = true;
  const double etot = s.ekin + paprop.am(s.ij);
  const double beta2 = etot > 0 ? (s.pla / etot) * (s.pla / etot) : 0;
  smlhad(s.ij, trackr.zfftrk, s.mmat, etot, beta2, s.sigmlr, true);
  const double r = flrndm();
  const double sig = s.sigmlr * s.sfrhot;
  s.tmxssn = sig > 0 ? -std::log(1.0 - r) / sig : 1e30;
  if (nfixed > 0) {
    s.nsnsct = nfixed;
  } else {
    const int mh = usplc.mhsnsc(s.mmat);
    const double want = std::min(sig * s.tustep, 1e9);
    int n = rt::nint(want);
    n = std::min(std::max(n, 2 * mh), 10 * mh);
    s.nsnsct = std::max(n, 1);
  }
  s.tmxsef = std::min(s.tmxs, s.tmxssn);
  s.lrhalf = true;
  s.rhalf = 0.01;
  s.tustep = std::min(s.tstep, s.tmxsef);
  s.edep0 = s.adedx * s.tustep;
  s.eusplc = etot - 0.5 * s.edep0;
}

// A straight step: the geometric step is the true step, no scattering.
void straight_step(KaskadState& s) {
  s.ustep = s.tustep;
  s.lmscat = false;
  mulbou.lplgnl = false;
  mulbou.llda = false;
  mulbou.lagain = false;
  s.lmcsmg = false;
  emgtrn.lmcsmg = false;
}

// Multiple-scattering preparation of the step (mulhad entry 1).
void prepare_scattering(KaskadState& s, double& sstep) {
  mulhad(1, s.eusplc, s.mmat, s.ij, s.txx, s.tyy, s.tzz, trackr.zfftrk, s.tustep, s.ustep, sstep,
         s.sfrhot, s.adedx, s.lmscat, mulbou.llda, mulbou.lagain, mulbou.lstnew, s.lemagn, s.mreg,
         s.mreg);
}

// Chooses how the step scatters: multiple scattering prepared by the service, single
// scattering, or a straight step.
void choose_mode(KaskadState& s, double& sstep) {
  const double ecut = mulhd.ecutm(s.mmat, s.ij, s.jprsec);
  for (int pass = 0; pass < 3; ++pass) {
    if (!mulbou.lsnsct && s.eusplc > ecut) {
      prepare_scattering(s, sstep);
      if (s.lmscat || !usplc.lhsnsc) {
        if (usplc.lhplgn && mulbou.llda && s.ustep < s.tustep)
          splgnl(s.tustep, s.ustep, sstep, s.txx, s.tyy, s.tzz);
        else
          mulbou.lplgnl = false;
        return;
      }
      mulbou.lsnsct = true;
      --mulhd.nfscat;
      s.nsnsct = std::max(1, 3 * usplc.mhsnsc(s.mmat));
    } else if (!mulbou.lsnsct && s.lhlsnt) {
      s.nsnsct = 1000;
      mulbou.lsnsct = true;
    } else {
      straight_step(s);
      return;
    }
  }
  straight_step(s);
}

// One geometric step of ustep from the current position (nfrom: 21 for a new step, 22 for a
// repeated one); returns the scattering variant code of the deflection (2 straight, 3 field).
// Expanded in the step, which takes it once on almost every step.
[[gnu::always_inline]] inline int geometric_step(KaskadState& s, double dpdx, int nfrom) {
  double& dnear = cmmdnr.ddnear;
  if (s.lemagn) {
    const double zchrge = trackr.zfftrk;
    if (s.ustep < dnear && nfrom == 21)
      mageas(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.ustep, s.mreg, s.pla, dpdx, zchrge);
    else
      magnew(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.ustep, s.mreg, s.idisc, s.newreg, s.pla, dpdx,
             zchrge, nfrom);
    return 3;
  }
  if (s.ustep < dnear && nfrom == 21) {
    // The step cannot reach a boundary: no geometry call.
    mulbou.tslttc(0) = s.ustep;
    ltclcm.mlatm1 = ltclcm.mlattc;
  } else {
    geofar(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, s.ustep, s.idisc, s.newreg, s.nsurf,
           nfrom);
  }
  prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.ustep, false, false);
  return 2;
}

// Partial cross sections at the current energy and the event they choose; `rrej` is the number
// drawn for the rejection against the sampling total s_old. Returns charged_step when the event
// point is rejected.
Kstep choose_event(KaskadState& s, double rrej, double sold) {
  const int ij = s.ij, mmat = s.mmat;
  s.sigmce = sgtels(ij, s.ekin, s.elke, mmat, false);
  s.sigmci = sgtinl(ij, s.ekin, s.elke, mmat, false);
  const bool pair_on =
      brprhv.lhpair(mmat) && (s.ekin >= brprhv.t0pair(mmat) || (ij == -2 && brprhv.lhvipr));
  s.sigmcp = pair_on ? sgtpai(ij, s.ekin, s.elke, mmat, false) : 0;
  const bool brem_on = brprhv.lhbrem(mmat) && s.ekin >= brprhv.t0brem(mmat);
  s.sigmcb = brem_on ? sgtbre(ij, s.ekin, s.elke, mmat, false) : 0;
  s.sigmcr = (dpdxcm.ldelta(mmat) && s.sfrhot > 0)
                 ? sgttot_deltas(ij, s.ekin, s.pla, mmat) * s.sfrhio / s.sfrhot
                 : 0;
  s.sigmcm = 0;
  if (cmelds.leldss) xeldis(ij, s.pla, mmat, s.sigmcm);
  s.sigmcd = 0;
  if (ij >= 8) {
    s.dmnlf = biased_decay_length(s);
    const double d = s.dmnlf * s.sfrhot;
    s.sigmcd = d > 0 ? 1.0 / d : 0;
  }
  s.sigmct = s.sigmci + s.sigmce + s.sigmcm + s.sigmcd + s.sigmcr + s.sigmcp + s.sigmcb;
  if (s.ekin < s.amuprj * thrscm.ethrin) {
    s.sigmct -= s.sigmci;
    s.sigmci = 0;
  }
  if (s.ekin < s.amuprj * thrscm.ethrel) {
    s.sigmct -= s.sigmce;
    s.sigmce = 0;
  }
  if (!(rrej < s.sigmct / sold) || !(s.sigmct > 0)) return Kstep::charged_step;

  s.sigtot = (s.sigmce + s.sigmci) * s.sfrhot;
  s.leldsc = false;
  const double pick = flrndm() * s.sigmct;
  double sum = s.sigmci;
  if (pick < sum) return Kstep::inelastic;
  sum += s.sigmce;
  if (pick < sum) return Kstep::elastic;
  sum += s.sigmcm;
  if (pick < sum) {
    s.leldsc = true;
    return Kstep::inelastic;
  }
  sum += s.sigmcd;
  if (pick < sum) return Kstep::decay_biased;
  sum += s.sigmcr;
  if (pick < sum) return Kstep::delta_ray;
  sum += s.sigmcp;
  if (pick < sum) return Kstep::pair;
  return Kstep::bremsstrahlung;
}

// The cross section is evaluated again at the current energy (enlarged for the coming energy
// loss), and the budget towards the event is set anew.
// After a rejected event point (`rejected`) new mean free paths are sampled; the energy is
// then the one of the exact evaluation just made, whose logarithm elke still holds.
void reevaluate(KaskadState& s, bool rejected) {
  if (!rejected) s.elke = std::log(s.ekin);
  s.sigmct = sgttot(s.ij, s.pla, s.ekin, s.elke, s.mmat, s.sfrhio, s.sfrhot, true, rejected);
  if (rejected) s.amfprs = s.sigmct > 1e-30 ? sample_mfp() : 1e30;
  s.rcmevt = event_distance(s);
  new_budget(s, s.rcmevt);
  s.ekin0 = s.ekin;
  s.pla0 = s.pla;
}

} // namespace

Kstep kaskad_charged_setup() {
  KaskadState& s = kst;
  // A particle without energy or momentum cannot be stepped (the logarithm and the decay
  // length need both): it is treated as below its threshold.
  if (s.ekin <= 5e-16 || s.pla <= 5e-16) return Kstep::below_threshold;
  s.lmolsc = s.llo < 2 ? mulhd.lmcspr : mulhd.lmcssc;
  multmp.lmltmp = false;
  s.elke = std::log(s.ekin);
  // With large0 set the total bounds the cross section over the energy loss before the event,
  // which the rejection at the event point relies on.
  s.sigmct = sgttot(s.ij, s.pla, s.ekin, s.elke, s.mmat, s.sfrhio, s.sfrhot, s.lmolsc, false);
  s.jprsec = std::clamp(s.llo, 1, 2);
  s.lhlsnt = usplc.lhsnth && mulhd.ecutm(s.mmat, s.ij, s.jprsec) <= 2e15;
  s.amfprs = s.sigmct > 1e-30 ? sample_mfp() : 1e30;
  s.rcmevt = event_distance(s);
  s.rcm = std::min(s.rcmevt, (flrndm() + 0.5) * max_step(s.mreg));
  s.nsnsct = usplc.mhsnsc(s.mmat);
  mulbou.lsnsct = s.lrhalf ? (usplc.lhsnsc && s.nsnsct > 0) : s.nsnsct > 1000;
  s.ibndry = 0;
  s.lbndry = false;
  s.pla0 = s.pla;
  s.ekin0 = s.ekin;
  s.rcmres = s.rcm;
  s.rcmeps = s.rcm * kRcmeps;
  s.leldsc = false;
  kaskad_refresh_track();
  if (trackr.atrack >= cmtime.tcutof) return Kstep::time_kill;
  if (s.ekin0 <= thrscm.ethrij(s.ij)) return Kstep::below_threshold;
  s.lnxstp = false;
  s.lrhalf = s.rhalf < 0.6;
  return Kstep::charged_step;
}

Kstep kaskad_charged_step() {
  KaskadState& s = kst;
  Mulbou& mb = mulbou;
  double& dnear = cmmdnr.ddnear;
  const int ip = trackr.iprodc;
  const double am = paprop.am(s.ij);

  // 1-2: optical photons waiting, importance biasing inside the region.
  if (opphcm.lopphp(s.mmat) && opphst.lstopp > 1333) kasoph(false);
  if (s.lnxstp && rrcoun.limpru && prvsdc.lpvdhm(3, ip)) {
    dohimb(s.ij, s.ekin, s.mreg, s.mreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee);
    if (s.wee < 1e-30) return Kstep::finished;
  }
  // 3: effective charge of an ion at the current velocity.
  if (std::abs(s.izproj) > 1 && am > kIonMass) {
    const double eta = s.pla / am, zt = qvzmat.ztar(s.miat);
    trackr.zfftrk = zffctv_table(s.izproj, eta, zt);
    trackr.zfrttk = zffcrt(s.izproj, trackr.zfftrk, eta, zt);
  }
  // 4-5: true step within the budget.
  mb.lstnew = false;
  s.tstep = s.rcmres;
  // dedx gives the (negative) momentum change per cm; dpdx0 and dpdx1 are the momentum lost
  // per cm at the start and at the end of the step (positive), adedx the mean energy lost per cm.
  // The rates are handed to the energy loss, which asks for them again at the same momenta.
  KnownRates rates;
  rates.p0 = s.pla;
  rates.r0 = dedx(s.ij, s.pla, s.mmat, flgsco.luniel, flgsco.lrniel, flgsco.lredpa, rates.n0,
                  rates.rn0, rates.d0);
  s.dpdx0 = -rates.r0 * s.sfrhio;
  s.tustep = stepop(s.ij, trackr.zfftrk, s.mmat, s.jprsec, s.pla, s.ekin, s.dpdx0, s.tstep,
                    s.sfrhot, s.tmxs, s.tmxsef, s.tmxssn, s.sigmlr, s.rhalf, s.lrhalf);
  // 6: mean energy loss over the step and the total energy at mid-step. A step longer than the
  // momentum lasts ends at rest.
  const double p1 = std::max(s.pla - s.tustep * s.dpdx0, 0.0);
  if (p1 > 0) {
    rates.p1 = p1;
    rates.r1 = dedx(s.ij, p1, s.mmat, flgsco.luniel, flgsco.lrniel, flgsco.lredpa, rates.n1,
                    rates.rn1, rates.d1);
    s.dpdx1 = -s.sfrhio * rates.r1;
  } else {
    s.dpdx1 = s.dpdx0;
  }
  const double e1 = std::sqrt(am * am + p1 * p1);
  const double e0 = s.ekin + am;
  const double beta0 = e0 > 0 ? s.pla / e0 : 0, beta1 = e1 > 0 ? p1 / e1 : 0;
  s.adedx = 0.5 * (beta0 * s.dpdx0 + beta1 * s.dpdx1);
  s.edep0 = s.adedx * s.tustep;
  s.eusplc = e0 - 0.5 * s.edep0;
  kaskad_refresh_track();
  trackr.ntrack = 0;
  trackr.mtrack = 0;
  trackr.lt1trk = ltclcm.mlattc;
  kaskad_mark_step_start();
  const double pxold = trackr.cxtrpl, pyold = trackr.cytrpl, pzold = trackr.cztrpl;
  const double plaold = s.pla;
  s.dnrold = dnear;

  // 7: scattering mode.
  double sstep = 1;
  choose_mode(s, sstep);

  // 8-10: geometric step and the approach to a boundary, repeated while the multiple
  // scattering asks for a new or a repeated step.
  int variant = 2;
  const double dpdx = 0.5 * (s.dpdx0 + s.dpdx1);
  bool redo = true;
  for (int pass = 0; redo; ++pass) {
    if (pass > kMaxRedo) flabrt("KASKAD", "CHARGED STEP REPEATED TOO OFTEN");
    redo = false;
    s.newreg = s.mreg;
    kaskad_reset_lattice();
    s.idisc = 0;
    s.nsurf = 0;
    s.ustep0 = s.ustep;
    variant = geometric_step(s, dpdx, 21);
    if (s.idisc > 0) {
      handoff_local_deposit(kEnergyCode, s.newreg, kEdEscape, 701, 14, 1);
      return Kstep::finished;
    }
    trackr.lt2trk = ltclcm.mlatm1;
    if (s.ustep <= 0) {
      if (s.ustep < -1e-4)
        negative_step_report(s, "(' Negative ustep=',G20.10)", s.ustep,
                             "negative ustep!!:", mb.xold, mb.yold, mb.zold);
      return restart_in_newreg(s);
    }
    // 10: boundary approach (a repeated step comes back here).
    for (int again = 0;; ++again) {
      if (again > kMaxRedo) flabrt("KASKAD", "CHARGED STEP REPEATED TOO OFTEN");
      if (s.ustep >= s.ustep0) {
        if (!mb.lstnew && !mb.lagain) ++s.ibndry;
        if (s.ibndry > usplc.mhsnsc(s.mmat) + 10) s.lbndry = false;
        break;
      }
      // The step ended on a boundary.
      if (!mb.lartef) {
        s.lbndry = true;
        lbxrfl(s.newreg, s.mreg, s.txx, s.tyy, s.tzz);
        if (s.lemagn) {
          s.xbndry = mb.xnorml;
          s.ybndry = mb.ynorml;
          s.zbndry = mb.znorml;
        } else {
          s.xbndry = trackr.xtrack(trackr.ntrack);
          s.ybndry = trackr.ytrack(trackr.ntrack);
          s.zbndry = trackr.ztrack(trackr.ntrack);
        }
        s.ubndry = mb.unorml;
        s.vbndry = mb.vnorml;
        s.wbndry = mb.wnorml;
        s.ibndry = 1;
      }
      s.lrhalf = true;
      s.rhalf = 0.01;
      if (!s.lmscat) {
        s.tustep = s.ustep;
        break;
      }
      mulhad(4, s.eusplc, s.mmat, s.ij, s.txx, s.tyy, s.tzz, trackr.zfftrk, s.tustep, s.ustep,
             sstep, s.sfrhot, s.adedx, s.lmscat, mb.llda, mb.lagain, mb.lstnew, s.lemagn, s.mreg,
             s.newreg);
      if (mb.lstnew) {
        // a. A new, shorter step: ustep returns the scaling factor of the true step.
        s.tmxsef = sstep * s.tustep;
        s.tustep *= s.ustep;
        s.rhalf = s.tmxs > 0 ? s.tmxsef / s.tmxs : 0.01;
        s.edep0 = s.adedx * s.tustep;
        s.eusplc = s.ekin + am - 0.5 * s.edep0;
        if (s.eusplc > mulhd.ecutm(s.mmat, s.ij, s.jprsec)) {
          prepare_scattering(s, sstep);
          if (!s.lmscat && usplc.lhsnsc) {
            --mulhd.nfscat;
            switch_single(s, 0);
            straight_step(s);
          }
        } else {
          if (s.lhlsnt) switch_single(s, 1000);
          straight_step(s);
        }
        trackr.cxtrpl = pxold;
        trackr.cytrpl = pyold;
        trackr.cztrpl = pzold;
        back_to_start(s);
        dnear = s.dnrold;
        redo = true;
        break;
      }
      if (!s.lmscat && usplc.lhsnsc) {
        // b. No multiple scattering after all: single scattering from the start point.
        s.txx = mb.uold;
        s.tyy = mb.vold;
        s.tzz = mb.wold;
        trackr.cxtrpl = pxold;
        trackr.cytrpl = pyold;
        trackr.cztrpl = pzold;
        --mulhd.nfscat;
        switch_single(s, 0);
        straight_step(s);
        mb.lsense = false;
        back_to_start(s);
        dnear = s.dnrold;
        redo = true;
        break;
      }
      if (mb.lagain) {
        // c. The same geometric step again from the start point.
        s.newreg = s.mreg;
        back_to_start(s);
        trackr.cxtrpl = pxold;
        trackr.cytrpl = pyold;
        trackr.cztrpl = pzold;
        kaskad_reset_lattice();
        s.idisc = 0;
        s.nsurf = 0;
        dnear = 0;
        s.ustep0 = s.ustep;
        variant = geometric_step(s, dpdx, 22);
        if (s.idisc > 0) {
          handoff_local_deposit(kEnergyCode, s.newreg, kEdEscape, 701, 14, 1);
          return Kstep::finished;
        }
        if (s.ustep <= 0) {
          if (s.ustep < -1e-6)
            negative_step_report(s, "(' Negative ustep=',G20.10)", s.ustep,
                                 "negative ustep!!:", s.xx, s.yy, s.zz);
          return restart_in_newreg(s);
        }
        continue;
      }
      if (usplc.lhsnsc && !s.lemagn) {
        // d. Stop short of the boundary and cross it in single scatterings.
        s.newreg = s.mreg;
        s.idisc = 0;
        s.nsurf = 0;
        dnear = 0;
        mb.lnorml = false;
        const double etot = s.ekin + am - s.adedx * s.tustep;
        const double beta2 = etot > 0 ? 1.0 - (am / etot) * (am / etot) : 0;
        smlhad(s.ij, trackr.zfftrk, s.mmat, etot, beta2, s.sigmlr, false);
        const double r = flrndm();
        const double sig = s.sigmlr * s.sfrhot;
        s.tmxssn = sig > 0 ? -std::log(1.0 - r) / sig : 1e30;
        const double tb = std::min(flrndm() * s.tmxssn, 0.6666666666666666 * s.ustep);
        s.tustep -= tb;
        s.ustep -= tb;
        s.edep0 = s.tustep * s.adedx;
        int k = 0;
        while (k < mb.nulttc && mb.tslttc(k) < s.ustep) ++k;
        ltclcm.newlat = ltclcm.mlatm1 = mb.multtc(k);
        mb.lsnsct = true;
        s.nsnsct = std::max(1, usplc.mhsnsc(s.mmat));
        if (trackr.ntrack > 0)
          prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, -tb, false, true);
        else {
          s.xx -= tb * s.txx;
          s.yy -= tb * s.tyy;
          s.zz -= tb * s.tzz;
        }
      }
      break;
    }
  }

  // 11: energy loss over the step.
  s.tvstep = s.tustep;
  s.tistep = s.sfrhio * s.tustep;
  const double tiwant = s.tistep;
  enion(s.ij, trackr.zfftrk, s.pla, s.ekin, s.tistep, s.mmat, s.dool, s.doolnl, s.doolnr, s.dooldp,
        &rates);
  if (s.tistep != tiwant && s.sfrhio > 0) s.tustep = s.tistep / s.sfrhio;
  if (s.dool < 0) {
    rt::write_l(iounit::lunerr, " Kaskad: Dool<0!!,", " DOOL,IJ,PLA,PLAOLD,EKIN,TUSTEP,TVSTEP,MMAT",
                s.dool, s.ij, s.pla, plaold, s.ekin, s.tustep, s.tvstep, s.mmat);
    rt::write_l(iounit::lunerr, " A: ", paprop.ibarch(s.ij), " Z: ", s.izproj, " m: ", am);
  }
  if (s.tustep < s.tvstep) {
    // The particle stopped inside the step: back to where it stopped.
    const double back = s.tvstep > 0 ? s.ustep * (s.tvstep - s.tustep) / s.tvstep : 0;
    s.xx -= back * s.txx;
    s.yy -= back * s.tyy;
    s.zz -= back * s.tzz;
    if (trackr.ntrack > 0) {
      trackr.xtrack(trackr.ntrack) = s.xx;
      trackr.ytrack(trackr.ntrack) = s.yy;
      trackr.ztrack(trackr.ntrack) = s.zz;
      trackr.ttrack(trackr.ntrack) -= back;
    }
    s.ustep -= back;
    s.newreg = s.mreg;
    ltclcm.newlat = ltclcm.mlattc = ltclcm.mlatm1;
    rt::write_l(iounit::lunerr, " Kaskad: Tustep < Tvstep !!", s.tustep, s.tvstep, s.ij, s.pla);
    if (s.tustep < 0.9 * s.tvstep)
      rt::write_l(iounit::lunerr, " Kaskad: Tustep < .9 Tvstep !!", s.tustep, s.tvstep, s.ij,
                  s.pla);
  } else if (s.tustep > s.tvstep) {
    rt::write_l(iounit::lunerr, " Kaskad: Tustep > Tvstep !!", s.tustep, s.tvstep);
  }

  // 12: step bookkeeping.
  trackr.ctrack = s.tustep;
  trackr.mtrack = 1;
  trackr.dtrack(1) = s.dool;
  trackr.cmtrck += s.tustep;
  mb.lbndrx = s.newreg != s.mreg;
  dnear -= s.ustep;

  // 13: optical photons and the energy at the end of the step.
  s.dedxck = s.dedxsc = s.avddsc = 0;
  if (opphcm.lopphp(s.mmat)) {
    const long runs = kasoph_state.nruns;
    propph(s.mreg, s.newreg, dnear, s.lemagn, s.dedxck, s.dedxsc, s.avddsc, 0, s.xx, s.yy, s.zz);
    // Photons transported in the middle of the step moved the geometry tracer's ray: the next
    // step starts a new one.
    if (kasoph_state.nruns != runs) s.nsurf = 0;
    s.dool -= s.avddsc;
    trackr.dtrack(1) = s.dool;
    if (s.avddsc > 1e-30 || s.dedxck > 1e-30 || s.dedxsc > 1e-30) {
      s.ekin = std::max(s.ekin - s.dool - s.dedxck - s.dedxsc, 0.0);
      s.pla = std::sqrt(s.ekin * (s.ekin + 2 * am));
    } else {
      s.ekin = std::max(s.ekin - s.dool, 0.0);
    }
  } else {
    s.ekin = std::max(s.ekin - s.dool, 0.0);
  }

  // 14: age and the decay-length tally.
  const double lost = s.dool + s.dedxck + s.dedxsc;
  if (lost > 1e-30)
    trackr.atrack += s.tustep / lost / kClight * (plaold - s.pla);
  else if (s.pla > 0)
    trackr.atrack += (am + s.ekin) * s.tustep / (kClight * s.pla);
  if (s.ekin > thrscm.ethrij(s.ij) && plaold + s.pla > 0)
    sumcou.deccts(s.ijdc, ip) += s.wee * s.tustep * 2 * am / (plaold + s.pla);

  // 15: deflection.
  if (s.lmscat) {
    mulhad_final_direction(variant == 3, mb.llda, s.txx, s.tyy, s.tzz, sstep, mb.lagain, mb.lstnew);
    // (A step that stays in its region has no boundary to point back across.)
    if ((variant == 2 || mb.lmgnor) && s.newreg != s.mreg &&
        lbxrfl(s.newreg, s.mreg, s.txx, s.tyy, s.tzz)) {
      // The new direction points back across the boundary: the particle stays.
      s.newreg = s.mreg;
      ltclcm.newlat = ltclcm.mlattc = ltclcm.mlatm1;
    }
    s.loksct = true;
    s.cossct = mb.uold * s.txx + mb.vold * s.tyy + mb.wold * s.tzz;
  } else if (mb.lsnsct) {
    if (s.tustep >= 0.999999999999999 * s.tmxssn) {
      const double eend = s.ekin + am;
      const double b2end = eend > 0 ? 1.0 - (am / eend) * (am / eend) : 0.0;
      hmsnsc(s.ij, trackr.zfftrk, s.mmat, eend, b2end, s.sigmlr, s.txx, s.tyy, s.tzz, s.cossct,
             s.loksct);
      if (s.loksct) --s.nsnsct;
      mb.lsnsct = s.nsnsct > 0;
    } else {
      s.cossct = 1;
      s.tmxssn -= s.tustep;
      s.loksct = false;
    }
  } else {
    s.loksct = false;
  }

  // 16: polarisation survives a scattering with probability cos(angle).
  if (s.loksct && std::fabs(trackr.cxtrpl) <= 1.000000000000001) {
    if (!(flrndm() < s.cossct)) {
      trackr.cxtrpl = -2;
      trackr.cytrpl = 0;
      trackr.cztrpl = 0;
    }
  }
  if (s.lemagn || s.loksct) s.nsurf = 0;

  // 17: scoring of the step at its midpoint.
  sumcou.edpsco(int{kEdIonisation}, ip) += s.dool * s.wee;
  const double xm = 0.5 * (mb.xold + s.xx), ym = 0.5 * (mb.yold + s.yy),
               zm = 0.5 * (mb.zold + s.zz);
  trackr.dptrck(1, 1) = plaold * mb.uold - s.pla * s.txx;
  trackr.dptrck(2, 1) = plaold * mb.vold - s.pla * s.tyy;
  trackr.dptrck(3, 1) = plaold * mb.wold - s.pla * s.tzz;
  if (flgsco.lniels) {
    trackr.tkniel = s.doolnl;
    trackr.tkrnie = s.doolnr;
    trackr.tkedpa = s.dooldp;
  }
  trackr.etrack = s.ekin + am;
  trackr.ptrack = s.pla;
  handoff_charged_step(xm, ym, zm, s.tustep, s.dool, 0.5 * lost + s.ekin);
  alldlt.lalldl = false;
  alldlt.nalldl = 0;

  // 18: what ends the step.
  if (s.newreg != s.mreg) {
    s.lrhalf = true;
    s.rhalf = 0.01;
    return Kstep::boundary;
  }
  if (trackr.atrack >= cmtime.tcutof) return Kstep::time_kill;
  // (a particle that has lost all its momentum is below any threshold)
  if (s.ekin <= thrscm.ethrij(s.ij) || s.pla <= 5e-16) return Kstep::below_threshold;
  if (s.idisc < 0) {
    handoff_local_deposit(kEnergyCode, s.newreg, kEdEscape, 701, 14, 1);
    return Kstep::finished;
  }
  if (s.lspion && s.amuprj * genthr.emnspi < s.ekin && s.ekin < s.amuprj * genthr.emxspi) {
    doiosp(s.ij, s.ekin, s.mreg, s.mreg, s.xx, s.yy, s.zz, s.wee);
    if (s.wee < 1e-30) return Kstep::finished;
  }

  // 19: event bookkeeping.
  s.amfprs -= s.tustep * s.sigmct * s.sfrhot;
  s.rcmres -= s.tustep;
  if (s.amfprs < 5e-14) {
    // The event point: the exact cross section decides by rejection.
    const double sold = std::max(s.sigmct, 5e-16);
    s.elke = std::log(s.ekin);
    s.sigmct = sgttot(s.ij, s.pla, s.ekin, s.elke, s.mmat, s.sfrhio, s.sfrhot, false, false);
    const double rrej = flrndm();
    if (rrej < s.sigmct / sold) {
      const Kstep event = choose_event(s, rrej, sold);
      if (event != Kstep::charged_step) return event;
    }
    reevaluate(s, true);
    s.lnxstp = rrcoun.limprh;
    return Kstep::charged_step;
  }
  s.lnxstp = rrcoun.limprh;
  if (s.ekin <= kReevaluate * s.ekin0) {
    reevaluate(s, false);
  } else if (s.rcmres <= s.rcmeps) {
    // Budget used up: a new one with the same cross sections.
    new_budget(s, event_distance(s));
  }
  return Kstep::charged_step;
}

} // namespace voran
