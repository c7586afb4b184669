// Event set-up, straight steps and boundary crossings of the transport loop.
//
// Every particle that the loop steps itself starts each region with the set-up of its next
// event: a number of mean free paths is sampled against the total macroscopic cross section of
// the region's material (in vacuum against the decay length only). Neutral particles, and
// charged ones in vacuum, then fly straight (or along a field-bent path) from boundary to
// boundary, spending the mean free paths, until the event point is reached and the event type
// is drawn from the partial cross sections. Charged particles in matter are handed to the
// condensed-history stepping, which comes back here for its boundary crossings.
#include "transport/neutral_step.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/boundary_normals.hpp"
#include "geometry/geometry_step.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "input/run_cards.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/kept_value.hpp"
#include "numerics/random.hpp"
#include "optical/optical_transport.hpp"
#include "records/blnkcm.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/cmwydl.hpp"
#include "records/crytrn.hpp"
#include "records/dpdxcm.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/mulhd.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/parem.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/stepsz.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/scoring_handoffs.hpp"
#include "transport/stack_utilities.hpp"
#include "transport/transport_services.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double kZero = 5e-16;         // energies and momenta below this count as zero
constexpr double kDead = 1e-30;         // a weight below this is a dead particle
constexpr double kEventReached = 5e-14; // mean free paths left when the event point is reached
constexpr double kNoDistance = 1e8;     // distance to an event that never comes, cm
constexpr double kNever = 1e30;         // mean free paths (or lengths) of an event that never comes

[[gnu::always_inline]] inline bool charged(int ij) { return paprop.ichrge(ij) != 0; }

// Material of region r for the particle's kind of production (in line on the crossing path).
[[gnu::always_inline]] inline int region_material(int r) {
  return qvzmat.medqvz(r, trackr.iprodc == 2 ? 2 : 1);
}

// Neutrinos and the stable codes below 8 never decay in flight.
bool never_decays(int ij) {
  return ij < 8 || ij == 27 || ij == 28 || ij == 43 || ij == 44 || !(paprop.am(ij) > 0);
}

// Importance biasing and the user step limit inside regions apply to this kind of radiation.
bool region_importance_biasing() {
  return rrcoun.limpru && rrcoun.limprh && prvsdc.lpvdhm(3, trackr.iprodc == 2 ? 2 : 1);
}

// Ion splitting window of the particle in hand (per nucleon limits times its mass number).
bool in_ion_splitting_window() {
  const KaskadState& s = kst;
  return s.lspion && s.ekin > s.amuprj * genthr.emnspi && s.ekin < s.amuprj * genthr.emxspi;
}

// Number of mean free paths to the next event.
double sample_mean_free_paths() { return -std::log(1.0 - flrndm()); }

// The three-line notice and stop for a charged particle in matter whose multiple scattering is
// switched off: that transport mode is no longer offered.
[[noreturn]] void obsolete_transport_stop(bool field) {
  for (const int lu : {iounit::lunout, iounit::lunerr}) {
    if (field) {
      rt::write(lu, "(A)", " *** Kaskad: an obsolete and somewhat faulty magnetic field +");
      rt::write(lu, "(A)", " *** ionization transport was requested (multiple scattering off");
      rt::write(lu, "(A)", " *** for charged hadrons, muons or ions): run stopped ***");
    } else {
      rt::write(lu, "(A)", " *** Kaskad: an obsolete and somewhat faulty charged particle/");
      rt::write(lu, "(A)", " *** ionization transport was requested (multiple scattering off");
      rt::write(lu, "(A)", " *** for charged hadrons, muons or ions): run stopped ***");
    }
  }
  flabrt("KASKAD", field ? " STOP:KASKAD-OBSOLETE-MAG-FIELD-TRANSPORT-REQUESTED"
                         : " STOP:KASKAD-OBSOLETE-IONIZATION-TRANSPORT-REQUESTED");
}

// Proper-time evolution of the K-short amplitude of a neutral kaon over the last step, and the
// strangeness tag of the mixture from then on.
void neutral_kaon_evolution() {
  KaskadState& s = kst;
  Trackr& tr = trackr;
  const double am = paprop.am(s.ij);
  const double t = (tr.atrack - s.ageka0) * am / (am + s.ekin);
  const double x = (t / paprop.tmnlf(12) - t / paprop.tmnlf(19)) * 0.5;
  if (x < -69.07755278982137) {
    tr.akshrt = 0;
  } else {
    tr.akshrt *= std::exp(x);
  }
  const double norm = std::sqrt(tr.akshrt * tr.akshrt + tr.aklong * tr.aklong);
  if (norm > 0) {
    tr.akshrt /= norm;
    tr.aklong /= norm;
  } else {
    // A pure K-short state that has decayed away: what is left is K-long.
    tr.akshrt = 0;
    tr.aklong = 1;
  }
  const double a0 = (tr.akshrt + tr.aklong) * 0.7071067811865475;
  s.ageka0 = tr.atrack;
  s.ij = tr.jtrack = flrndm() < a0 * a0 ? 24 : 25;
}

// The event of a neutral particle (or a charged one in vacuum) at the end of its mean free
// paths.
Kstep neutral_event() {
  KaskadState& s = kst;
  if (s.lforin) {
    trackr.wscrng = s.wee;
    if (s.mmat <= 2 && s.ekin < thrscm.ethrij(s.ij)) return kaskad_unbiased_decay();
    return Kstep::inelastic; // a pending forced interaction is played without biasing
  }
  if (s.lfordc) return kaskad_unbiased_decay();
  if (s.mmat <= 2) {
    s.sigmce = s.sigmci = 0;
    if (s.ij <= 9) {
      for (const int lu : {iounit::lunout, iounit::lunerr})
        rt::write_l(lu, " ^^^^^^ IJ,2000_DECAY", s.ij);
    }
    return Kstep::decay_biased;
  }
  if (sgtbcm.lkaon0) {
    // The sampling used the larger of the K0 and anti-K0 totals: the tagged state interacts
    // only in the fraction its own total makes up.
    if (!(s.sigmct > 0) || flrndm() >= s.sgtkao[s.ij - 24] / s.sigmct) return Kstep::neutral_next;
  }
  s.sigmce = sgtels(s.ij, s.ekin, s.elke, s.mmat, false);
  s.sigmci = sgtinl(s.ij, s.ekin, s.elke, s.mmat, false);
  s.sigmcr = s.sigmcp = s.sigmcb = 0;
  s.sigmcd = 0;
  if (!never_decays(s.ij)) {
    s.dmnlf = kaskad_decay_length();
    const double d = s.dmnlf * s.sfrhot;
    if (d > 0) s.sigmcd = 1.0 / d;
  }
  const double sold = s.sigmct;
  s.sigmct = s.sigmci + s.sigmce + s.sigmcd;
  if (s.ekin < s.amuprj * thrscm.ethrin) s.sigmci = 0;
  if (s.ekin < s.amuprj * thrscm.ethrel) s.sigmce = 0;
  s.sigtot = (s.sigmci + s.sigmce) * s.sfrhot;
  const double r = flrndm();
  if (s.sigmct > 0) {
    const double fel = (s.sigmce + s.sigmci) / s.sigmct;
    if (r < fel) return r < s.sigmci / s.sigmct ? Kstep::inelastic : Kstep::elastic;
    if (r < fel + s.sigmcd / s.sigmct) return Kstep::decay_biased;
  }
  // No event after all: new mean free paths against the cross section of the sampling.
  s.amfprs = sample_mean_free_paths();
  s.sigmct = sold;
  return Kstep::neutral_next;
}

} // namespace

// ---- Shared helpers -------------------------------------------------------------------------

double kaskad_max_step(int r) {
  const double s = stepsz.isxbgn >= 1 ? blnkcm.dget(stepsz.isxbgn + r) : 0.0;
  return s > 0 ? s : kNoDistance;
}

int kaskad_region_material(int r) { return region_material(r); }

int kaskad_black_hole_beyond() {
  const int r = parem.irnext;
  if (r >= 1 && r <= qvzmat.nregs && region_material(r) == 1) return r;
  return 0;
}

// The helpers of the crossing path are in line there; the exported versions serve the other
// stages of the loop.
namespace {
// Region r entered, its material m in column k of the material table (the particle's kind of
// production) already looked up.
[[gnu::always_inline]] inline void enter_region_of(int r, int k, int m) {
  KaskadState& s = kst;
  s.mreg = r;
  s.mmat = m;
  // The alternative material for the ionisation of charged particles (a neutral one takes the
  // region's own).
  const int alt = charged(s.ij) ? dpdxcm.maltmt(m) : 0;
  s.miat = alt >= 1 ? alt : m;
  gtrhsc(r, s.sfrhio, s.sfrhot);
  s.lemagn = cmwydl.lmgfon(r, k) || cmwydl.lelfon(r, k);
  ltclcm.mlattc = ltclcm.newlat;
}
[[gnu::always_inline]] inline void enter_region(int r) {
  const int k = trackr.iprodc == 2 ? 2 : 1;
  enter_region_of(r, k, qvzmat.medqvz(r, k));
}
} // namespace

void kaskad_enter_region(int r) { enter_region(r); }

namespace {
// am: the mass of the particle in hand, paprop.am(kst.ij).
[[gnu::always_inline]] inline void refresh_track_of(double am) {
  const KaskadState& s = kst;
  Trackr& tr = trackr;
  tr.jtrack = s.ij;
  tr.ltrack = s.llo;
  tr.etrack = am + s.ekin;
  tr.ptrack = s.pla;
  tr.cxtrck = s.txx;
  tr.cytrck = s.tyy;
  tr.cztrck = s.tzz;
  tr.wtrack = tr.wscrng = s.wee;
}
[[gnu::always_inline]] inline void refresh_track() { refresh_track_of(paprop.am(kst.ij)); }
} // namespace

void kaskad_refresh_track() { refresh_track(); }

namespace {
[[gnu::always_inline]] inline void mark_step_start() {
  const KaskadState& s = kst;
  Trackr& tr = trackr;
  Mulbou& mb = mulbou;
  tr.xtrack(0) = mb.xold = s.xx;
  tr.ytrack(0) = mb.yold = s.yy;
  tr.ztrack(0) = mb.zold = s.zz;
  mb.uold = s.txx;
  mb.vold = s.tyy;
  mb.wold = s.tzz;
}
} // namespace

void kaskad_mark_step_start() { mark_step_start(); }

namespace {
[[gnu::always_inline]] inline void reset_lattice() {
  Ltclcm& lt = ltclcm;
  lt.newlat = lt.mlatld = lt.mlattc;
  mulbou.nulttc = 0;
  mulbou.multtc(0) = lt.mlattc;
  mulbou.tslttc(0) = 0;
}
} // namespace

void kaskad_reset_lattice() { reset_lattice(); }

bool kaskad_time_up() { return trackr.atrack >= cmtime.tcutof; }

Kstep kaskad_unbiased_decay() {
  kst.biadec = 0;
  trackr.wscrng = kst.wee;
  return Kstep::decay;
}

Kstep kaskad_lost(int kreg) {
  handoff_local_deposit(kEnergyCode, kreg, kEdEscape, 701, 14, 1);
  return Kstep::finished;
}

double kaskad_decay_length() {
  const KaskadState& s = kst;
  const double am = paprop.am(s.ij);
  if (!(am > 0)) return kNever;
  double d = kClight * s.ttmnlf * s.pla / am;
  const double bias = std::fabs(paprop.biasdc(s.ijdc));
  if (paprop.lbsdcy(s.ijdc)) {
    d = std::min(d, bias);
  } else if (bias > kZero) {
    d *= bias;
  }
  return d;
}

namespace {
[[gnu::always_inline]] inline void geometric_step(double& step, int nfrom, double dpdx) {
  KaskadState& s = kst;
  Trackr& tr = trackr;
  Mulbou& mb = mulbou;
  Ltclcm& lt = ltclcm;
  double& dnear = cmmdnr.ddnear;
  s.newreg = s.mreg;
  s.idisc = 0;
  mark_step_start();
  reset_lattice();
  if (s.lemagn && charged(s.ij)) {
    const double zchrge = tr.zfftrk;
    if (step < dnear) {
      mageas(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, step, s.mreg, s.pla, dpdx, zchrge);
    } else {
      magnew(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, step, s.mreg, s.idisc, s.newreg, s.pla, dpdx,
             zchrge, nfrom);
    }
    dnear -= step;
    return;
  }
  if (step < dnear) {
    // The step cannot reach a boundary: no geometry call. The tracer's ray was not advanced
    // over this step, so the next geometry call starts a new ray from where the particle is
    // (continuing the old one would place the particle where the tracer last left it).
    mb.tslttc(0) = step;
    lt.mlatm1 = lt.mlattc;
    s.nsurf = 0;
  } else {
    geofar(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, step, s.idisc, s.newreg, s.nsurf, nfrom);
  }
  dnear -= step;
  prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, step, false, false);
}
} // namespace

void kaskad_geometric_step(double& step, int nfrom, double dpdx) {
  geometric_step(step, nfrom, dpdx);
}

void kaskad_step_not_positive(bool ustep, double step, double limit) {
  KaskadState& s = kst;
  const Mulbou& mb = mulbou;
  if (step < limit) {
    const int lu = iounit::lunerr;
    if (ustep) {
      rt::write(lu, "(' Negative ustep=',G20.10)", step);
    } else {
      rt::write(lu, "(' Negative rcm=',G20.10)", step);
    }
    rt::write(lu, "(A,A,A,2I5,A,E15.5)",
              " Kaskad: ", ustep ? "negative ustep!!:" : "negative rcm!!:", " IJ,MREG=", s.ij,
              s.mreg, "E=", s.ekin);
    rt::write(lu, "(A,3E15.5,A,3E15.5)", "     Position = ", mb.xold, mb.yold, mb.zold,
              " Direction = ", mb.uold, mb.vold, mb.wold);
  }
  s.xx = mb.xold;
  s.yy = mb.yold;
  s.zz = mb.zold;
  s.txx = mb.uold;
  s.tyy = mb.vold;
  s.tzz = mb.wold;
  int r = s.newreg;
  if (r < 1) r = kaskad_black_hole_beyond();
  if (r >= 1) {
    s.newreg = r;
    kaskad_enter_region(r);
  }
  cmmdnr.ddnear = 0;
}

// ---- Blocks ---------------------------------------------------------------------------------

namespace {
[[gnu::always_inline]] inline Kstep event_setup_block() {
  KaskadState& s = kst;
  Mulbou& mb = mulbou;
  trackr.j0trck = 0;
  mb.lbndrx = false;
  mb.nrgbef = mb.nrgaft = s.mreg;
  if (s.mmat == 1) return kaskad_lost(s.mreg);
  if (kaskad_time_up()) return Kstep::time_kill;
  // Below threshold in a material, or without momentum to move with anywhere.
  if ((s.mmat > 2 && s.ekin <= thrscm.ethrij(s.ij)) || s.pla < kZero) return Kstep::below_threshold;

  if (opphst.lstopp > 666) {
    kasoph(true);
    s.nsurf = 0; // the photons used the tracer: the next step starts a new ray
  } else if (s.mmat > 2 && in_ion_splitting_window()) {
    doiosp(s.ij, s.ekin, -s.mreg, s.mreg, s.xx, s.yy, s.zz, s.wee);
    if (s.wee < kDead) return Kstep::finished;
  }

  s.sigmci = s.sigmce = s.sigmcd = s.sigmcr = s.sigmcp = s.sigmcb = s.sigmcm = 0;
  if (s.mmat == 2) {
    // Vacuum: only decays.
    if (never_decays(s.ij)) {
      s.amfprs = kNever;
      s.rcmevt = kNoDistance;
    } else {
      s.dmnlf = kaskad_decay_length();
      s.sigmcd = s.dmnlf > 0 ? 1.0 / s.dmnlf : kNever;
      if (s.sigmcd >= 1e-30) {
        s.amfprs = sample_mean_free_paths();
        s.rcmevt = s.amfprs * s.dmnlf;
      } else {
        s.amfprs = kNever;
        s.rcmevt = kNoDistance;
      }
    }
    s.sigmct = s.sigmcd;
    s.rcm = charged(s.ij) ? std::min(s.rcmevt, kaskad_max_step(s.mreg)) : s.rcmevt;
    return Kstep::neutral_step;
  }

  if (charged(s.ij)) {
    s.lmolsc = s.llo < 2 ? mulhd.lmcspr : mulhd.lmcssc;
    if (!s.lmolsc) obsolete_transport_stop(s.lemagn);
    return Kstep::charged_setup;
  }

  // Neutral particle in a material.  Its energy does not change from region to region, so
  // the logarithm of the last energy is kept.
  static KeptValue log_energy;
  s.elke = log_energy(s.ekin, [](double e) { return std::log(e); });
  if (sgtbcm.lkaon0) {
    s.sgtkao[0] = sgttot(24, s.pla, s.ekin, s.elke, s.mmat, s.sfrhio, s.sfrhot, false, false);
    s.sgtkao[1] = sgttot(25, s.pla, s.ekin, s.elke, s.mmat, s.sfrhio, s.sfrhot, false, false);
    s.sigmct = std::max(s.sgtkao[0], s.sgtkao[1]);
  } else {
    s.sigmct = sgttot(s.ij, s.pla, s.ekin, s.elke, s.mmat, s.sfrhio, s.sfrhot, false, false);
  }
  const double macro = s.sigmct * s.sfrhot;
  if (s.sigmct > 1e-30 && macro > 0) {
    s.amfprs = sample_mean_free_paths();
    s.cijmfp = 1.0 / macro;
    s.rcmevt = s.amfprs * s.cijmfp;
  } else {
    s.amfprs = kNever;
    s.cijmfp = kNever;
    s.rcmevt = kNoDistance;
  }
  s.rcm = s.rcmevt;
  if (region_importance_biasing() && s.mmat > 2) {
    double step = s.cijmfp;
    usimst(s.mreg, step);
    s.rcm = std::min(s.rcm, step);
  }
  return Kstep::neutral_step;
}
} // namespace

Kstep kaskad_event_setup() { return event_setup_block(); }

namespace {
[[gnu::always_inline]] inline Kstep neutral_step_block() {
  KaskadState& s = kst;
  Trackr& tr = trackr;
  Mulbou& mb = mulbou;
  tr.ntrack = tr.mtrack = 0;
  mb.llda = false;
  s.lmcsmg = false;
  mb.lbndrx = false;
  mb.nrgbef = mb.nrgaft = s.mreg;
  tr.lt1trk = ltclcm.mlattc;
  // The mass, looked up once for the track and the age (the step changes no particle code).
  const double am = paprop.am(s.ij);
  refresh_track_of(am);
  if (s.pla < kZero) return Kstep::below_threshold;

  geometric_step(s.rcm, 3, 0.0);
  if (s.idisc > 0) return kaskad_lost(s.newreg >= 1 ? s.newreg : s.mreg);
  tr.lt2trk = ltclcm.mlatm1;
  if (s.rcm <= 0) {
    kaskad_step_not_positive(false, s.rcm, -1e-4);
    return Kstep::event_setup;
  }

  // Age and the decay-length tally of unstable particles in flight.
  tr.atrack += (am + s.ekin) * s.rcm / (kClight * s.pla);
  // (A massless particle adds nothing to the decay-length tally: no division for it.)
  if (am != 0 && s.ekin > thrscm.ethrij(s.ij))
    sumcou.deccts(s.ijdc, tr.iprodc) += am * s.rcm / s.pla * s.wee;
  if (sgtbcm.lkaon0) neutral_kaon_evolution();

  tr.ctrack = s.rcm;
  tr.cmtrck += s.rcm;
  if (s.newreg < 1) {
    const int r = kaskad_black_hole_beyond();
    if (r < 1) return kaskad_lost(s.mreg);
    s.newreg = r;
  }
  mb.lbndrx = s.newreg != s.mreg;
  handoff_straight_step(s.rcm, 180);
  if (s.newreg != s.mreg) {
    s.rhalf = 0.01;
    return Kstep::boundary;
  }
  s.lrhalf = false;
  s.rhalf = 1;
  if (kaskad_time_up()) return Kstep::time_kill;
  s.amfprs -= s.rcm * s.sigmct * s.sfrhot;
  if (s.amfprs >= kEventReached) return Kstep::neutral_next;
  return neutral_event();
}
} // namespace

Kstep kaskad_neutral_step() { return neutral_step_block(); }

namespace {
[[gnu::always_inline]] inline Kstep neutral_next_block() {
  KaskadState& s = kst;
  if (region_importance_biasing()) {
    dohimb(s.ij, s.ekin, s.mreg, s.mreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee);
    if (s.wee < kDead) return Kstep::finished;
  }
  const double macro = s.sigmct * s.sfrhot;
  s.rcmevt = s.sigmct > 1e-30 && macro > 0 ? s.amfprs / macro : kNoDistance;
  if (!charged(s.ij)) {
    s.rcm = s.rcmevt;
  } else if (s.mmat <= 2) {
    s.rcm = std::min(s.rcmevt, kaskad_max_step(s.mreg));
  } else {
    s.rcm = std::min(s.rcmevt, (flrndm() + 0.5) * kaskad_max_step(s.mreg));
  }
  return Kstep::neutral_step;
}
} // namespace

Kstep kaskad_neutral_next() { return neutral_next_block(); }

namespace {
[[gnu::always_inline]] inline Kstep boundary_block() {
  KaskadState& s = kst;
  Trackr& tr = trackr;
  Mulbou& mb = mulbou;
  if (s.newreg < 1) {
    // Into the black hole: the geometry names it -1; the scoring is given the region itself.
    const int r = kaskad_black_hole_beyond();
    if (r < 1) return kaskad_lost(s.mreg);
    s.newreg = r;
  }
  handoff_boundary();
  if (s.idisc == -1) return kaskad_lost(s.newreg);
  if (kaskad_time_up()) return Kstep::time_kill;

  // User medium hook of the material entered.  The material column and the material beyond
  // serve the rest of the crossing as long as no routine outside this block has been called
  // (`called`); after one they are looked up again.
  const int k = tr.iprodc == 2 ? 2 : 1;
  const int mnew = qvzmat.medqvz(s.newreg, k);
  bool called = false;
  if (rrcoun.lmducl(mnew)) {
    called = true;
    const int nreg0 = s.newreg;
    const double u0 = s.txx, v0 = s.tyy, w0 = s.tzz;
    usrmed(s.ij, s.ekin, s.pla, s.wee, s.mreg, s.newreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz);
    if (s.wee < kDead) return Kstep::finished;
    tr.wtrack = tr.wscrng = s.wee;
    tr.cxtrck = s.txx;
    tr.cytrck = s.tyy;
    tr.cztrck = s.tzz;
    if (s.newreg != nreg0) {
      s.nsurf = 0;
      s.idisc = 0;
      ltclcm.newlat = ltclcm.mlattc = ltclcm.mlatm1;
      mb.nrgaft = s.newreg;
    } else if (s.txx != u0 || s.tyy != v0 || s.tzz != w0) {
      s.nsurf = 0;
    }
  }

  // Crystal channelling on entering a crystal region.
  if (cmwydl.icryon(s.newreg, k) >= 1 && charged(s.ij)) {
    called = true;
    if (!mb.lnorml) lbxrfl(s.newreg, s.mreg, s.txx, s.tyy, s.tzz);
    crytrn.lchnnl = lcrchn(s.ij, s.pla, s.ekin, s.txx, s.tyy, s.tzz, s.xx, s.yy, s.zz, s.newreg);
  } else {
    crytrn.lchnnl = false;
  }
  mb.lbndrx = false;
  mb.nrgbef = s.newreg;

  if (s.ij == 3 || s.ij == 4 || s.ij == 7) {
    kaskad_enter_region(s.newreg);
    return s.mmat > 2 ? Kstep::em_handoff : Kstep::event_setup;
  }
  if (s.ekin > thrscm.ethrij(s.ij)) {
    if (rrcoun.limprh && (called ? region_material(s.newreg) : mnew) > 1 && prvsdc.lpvdhm(3, k)) {
      called = true;
      dohimb(s.ij, s.ekin, s.mreg, s.newreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee);
      if (s.wee < kDead) return Kstep::finished;
    }
    s.mmat = called ? region_material(s.newreg) : mnew;
    if (s.mmat > 2 && in_ion_splitting_window()) {
      called = true;
      doiosp(s.ij, s.ekin, s.mreg, s.newreg, s.xx, s.yy, s.zz, s.wee);
      if (s.wee < kDead) return Kstep::finished;
    }
    if (called) {
      enter_region(s.newreg);
    } else {
      enter_region_of(s.newreg, k, mnew);
    }
    return Kstep::event_setup;
  }
  if (called) {
    enter_region(s.newreg);
  } else {
    enter_region_of(s.newreg, k, mnew);
  }
  return s.mmat > 2 ? Kstep::below_threshold : Kstep::event_setup;
}
} // namespace

Kstep kaskad_boundary() { return boundary_block(); }

// The blocks of a particle flying from region to region, run in one loop: a neutrino or a
// neutron crossing many regions passes event set-up, straight step, boundary and next step
// over and over, and here pays no dispatch and no call per block.  The blocks run in the same
// order as from the dispatcher; the step limit of one particle is left to the dispatcher (the
// step is handed back before it would be exceeded).
Kstep kaskad_neutral_cycle(Kstep step, long& steps, long limit) {
  for (;;) {
    switch (step) {
    case Kstep::event_setup: step = event_setup_block(); break;
    case Kstep::neutral_step:
      if (steps >= limit) [[unlikely]]
        return step;
      ++steps;
      step = neutral_step_block();
      break;
    case Kstep::neutral_next: step = neutral_next_block(); break;
    case Kstep::boundary: step = boundary_block(); break;
    default: return step;
    }
  }
}

} // namespace voran
