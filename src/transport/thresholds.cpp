// Time limit, transport thresholds, ranging out and processes at rest.
//
// A particle leaves ordinary stepping without a discrete interaction in three ways: its age
// passes the time limit of its type (it is killed and its energy tallied apart), it falls below
// its transport threshold (low-energy neutrons go to the group transport, other particles are
// deposited on the spot or slowed down over their residual range), or it comes to rest, where
// it decays, is captured by a nucleus of the material, or, when it is stable, simply ends.
#include <algorithm>
#include <array>
#include <cmath>

#include "dedx/effective_charge.hpp"
#include "dedx/energy_loss.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "dedx/range_tables.hpp"
#include "geometry/field_relocation.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/interaction_driver.hpp"
#include "lowneutron/kasneu.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "optical/optical_transport.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmwydl.hpp"
#include "records/evtflg.hpp"
#include "records/flgsco.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/opphcm.hpp"
#include "records/paprop.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/resnuc.hpp"
#include "records/rrcoun.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "scoring/stprnc.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/neutral_step.hpp"
#include "transport/scoring_handoffs.hpp"
#include "transport/transport_services.hpp"
#include "user/mgdraw.hpp"

namespace voran {

namespace {

constexpr double kZero = 5e-16;     // energies and momenta below this count as zero
constexpr double kDead = 1e-30;     // a weight below this is a dead particle
constexpr double kNever = 1e30;     // length of a process that never happens
constexpr double kNoDistance = 1e8; // distance to an event that never comes, cm
constexpr double kAlmostAll = 0.999999999999999;
constexpr double kCaptureEnergy = 1e-6;      // kinetic energy of a particle captured at rest, GeV
constexpr double kDeuteronMass = 1.87561339; // ions heavier than this get an effective charge
constexpr double kAmu = 0.93149432;          // atomic mass unit, GeV
constexpr int kMaxComponents = 80;           // components of a compound entering a choice
constexpr int kMaxRedo = 50;                 // repeats of one ranging-out sub-step in a field

bool charged(int ij) { return paprop.ichrge(ij) != 0; }
bool is_neutrino(int ij) { return ij == 27 || ij == 28 || ij == 43 || ij == 44; }
int radiation_kind() { return trackr.iprodc == 2 ? 2 : 1; }

double sample_mean_free_paths() { return -std::log(1.0 - flrndm()); }

bool region_importance_biasing() {
  return rrcoun.limpru && rrcoun.limprh && prvsdc.lpvdhm(3, radiation_kind());
}

// History ends at once: the group transport could not push its products.
Kstep stack_overflow() {
  kst.ierr = 4;
  if (mgddcm.lddraw || mgddcm.ledraw || mgddcm.lsdraw || mgddcm.ludraw) eedraw(kst.ierr);
  return Kstep::end_history;
}

// Target component of a compound for a capture at rest. A negative particle slowed to rest is
// taken into an atomic orbit in proportion to the electrons it meets, so each component weighs
// its atoms per volume in the compound times its atomic number; the material itself when it is
// not a compound.
int capture_component() {
  const int m = kst.mmat;
  const int first = qvzmat.icomp(m);
  if (first < 1) return m;
  const int n = qvzcmp.icompl(m);
  if (n > kMaxComponents) {
    for (const int lu : {iounit::lunout, iounit::lunerr})
      rt::write_l(lu, " *** Kaskad: compound with", n,
                  "components, more than the 80 of the capture component table ***");
    flabrt("KASKAD", "CAPTURE COMPONENT TABLE EXCEEDED");
  }
  std::array<double, kMaxComponents> cum{};
  double total = 0;
  for (int i = 0; i < n; ++i) {
    const int c = first + i;
    total += qvzcmp.aocmbc(c) * qvzmat.ztar(qvzcmp.matnum(c));
    cum[i] = total;
  }
  const double pick = flrndm() * total;
  for (int i = 0; i < n; ++i)
    if (cum[i] >= pick && cum[i] > 0) return qvzcmp.matnum(first + i);
  return qvzcmp.matnum(first + n - 1);
}

// Inelastic length (cm) in the current material of a particle of type it at its transport
// threshold; 1e30 when it does not interact there. For a compound the macroscopic cross
// sections of the components add: atoms per barn-cm times the cross section in barn.
double inelastic_length_at_threshold(int it) {
  const int m = kst.mmat;
  const double ek = thrscm.ethrij(it), p = thrscm.pthrij(it);
  double sine = 0, ainl = kNever;
  const int first = qvzmat.icomp(m);
  if (first < 1) {
    siginm(it, m, ek, p, sine, ainl);
    const double rho = qvzmat.rho(m);
    return rho > 0 && ainl < kNever ? ainl / rho : kNever;
  }
  double sigma = 0; // per cm
  for (int c = first; c < first + qvzcmp.icompl(m); ++c) {
    siginm(it, qvzcmp.matnum(c), ek, p, sine, ainl);
    sigma += qvzcmp.aocmbc(c) * sine * 1e-3;
  }
  return sigma > 0 ? 1.0 / sigma : kNever;
}

// The particle in hand is stepped to a sampled event point: the distance for amfprs mean free
// paths against sigmct.
Kstep step_to_forced_event() {
  KaskadState& s = kst;
  s.amfprs = sample_mean_free_paths();
  const double macro = s.sigmct * s.sfrhot;
  s.rcmevt = s.sigmct > 1e-30 && macro > 0 ? s.amfprs / macro : kNoDistance;
  s.rcm = s.rcmevt;
  return Kstep::neutral_step;
}

// Capture of a slow antiproton, negative pion or negative muon by a nucleus where it stands.
Kstep capture() {
  KaskadState& s = kst;
  const double m = paprop.am(s.ij);
  s.ekin = kCaptureEnergy;
  s.pla = std::sqrt((2 * m + kCaptureEnergy) * kCaptureEnergy);
  raco(s.txx, s.tyy, s.tzz);
  trackr.wscrng = s.wee;
  s.lnoibs = true;
  // A capture at rest has no interaction length: no collision estimate is made for it.
  s.sigtot = 0;
  return Kstep::inelastic;
}

// Neutron below threshold with group transport on.
Kstep group_neutron() {
  KaskadState& s = kst;
  if (thrscm.lextnl)
    flabrt("KASKAD", " STOP:KASKAD-EXTERNAL-LOW-ENERGY-NEUTRON-LINK-NEVER-IMPLEMENTED");
  bool ldcynt = false;
  int ierr = 0;
  kasneu(s.ekin, s.pla, s.wee, s.txx, s.tyy, s.tzz, s.xx, s.yy, s.zz, s.llo, s.mreg, ldcynt, ierr);
  genstk.np = 0;
  genstk.tv = 0;
  trackr.ktrack = 0;
  evtflg.llensc = false;
  if (ldcynt) return Kstep::decay_biased;
  if (ierr >= 1) return stack_overflow();
  return Kstep::finished;
}

// Where a step that ended in another region goes next.
Kstep crossed() {
  KaskadState& s = kst;
  if (s.newreg < 1) {
    const int r = kaskad_black_hole_beyond();
    if (r < 1) return kaskad_lost(s.mreg);
    s.newreg = r;
  }
  mulbou.lbndrx = true;
  s.lrhalf = true;
  s.rhalf = 0.01;
  return Kstep::boundary;
}

// A charged particle below its threshold in vacuum coasts in steps of the region's maximum
// length until it leaves the region, decays, or runs out of time.
Kstep coast_in_vacuum() {
  KaskadState& s = kst;
  Trackr& tr = trackr;
  if (s.ij > 7) {
    for (const int lu : {iounit::lunout, iounit::lunerr})
      rt::write_l(lu, " *** Unstable particle stopping in vacuum", s.ij, s.ekin, s.mreg);
  }
  if (s.ekin < kZero || s.pla < kZero) {
    for (const int lu : {iounit::lunout, iounit::lunerr})
      rt::write_l(lu, " *** Vacuum stopping: Ij, Pla, Ekin", s.ij, s.pla, s.ekin);
  }
  if (s.pla < kZero) {
    // Nothing to move with: the particle is at rest where it is.
    s.ekin = s.pla = 0;
    return Kstep::at_rest;
  }
  const double am = paprop.am(s.ij);
  for (int stalled = 0;;) {
    tr.ntrack = tr.mtrack = 0;
    double step = std::min(kaskad_max_step(s.mreg), kNoDistance);
    kaskad_geometric_step(step, 6, 0.0);
    if (s.idisc > 0) return kaskad_lost(s.newreg >= 1 ? s.newreg : s.mreg);
    tr.lt2trk = ltclcm.mlatm1;
    if (step <= 0) {
      kaskad_step_not_positive(true, step, -1e-4);
      if (s.mmat == 1) return Kstep::event_setup;
      if (s.mmat > 2) return Kstep::below_threshold;
      if (++stalled > 100) flabrt("KASKAD", "COASTING PARTICLE DOES NOT ADVANCE");
      continue;
    }
    stalled = 0;
    tr.ctrack = step;
    tr.cmtrck += step;
    const double dt = (s.ekin + am) * step / (kClight * s.pla);
    tr.atrack += dt;
    s.taudcy -= dt * am / (s.ekin + am);
    handoff_straight_step(step, 601);
    if (s.taudcy < 0 && s.ij > 7) {
      for (const int lu : {iounit::lunout, iounit::lunerr})
        rt::write(lu, "(A)", " *** Unstable particle stopping and decaying in vacuum !! ***");
      return kaskad_unbiased_decay();
    }
    if (s.newreg != s.mreg) return crossed();
    if (kaskad_time_up()) return Kstep::time_kill;
    if (region_importance_biasing()) {
      dohimb(s.ij, s.ekin, s.mreg, s.mreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee);
      if (s.wee < kDead) return Kstep::finished;
    }
  }
}

// After a field step left the region with (almost) no energy into vacuum: the end point is
// pulled back towards the previous track point until it lies in the region it came from.
void pull_back_into_region() {
  KaskadState& s = kst;
  Trackr& tr = trackr;
  const int n = tr.ntrack;
  const double x0 = n >= 1 ? tr.xtrack(n - 1) : mulbou.xold;
  const double y0 = n >= 1 ? tr.ytrack(n - 1) : mulbou.yold;
  const double z0 = n >= 1 ? tr.ztrack(n - 1) : mulbou.zold;
  double x = s.xx, y = s.yy, z = s.zz;
  int nreg = s.newreg;
  for (int k = 0; k < 1000 && nreg != s.mreg; ++k) {
    x = x0 + 0.99 * (x - x0);
    y = y0 + 0.99 * (y - y0);
    z = z0 + 0.99 * (z - z0);
    int idisc = 0;
    geomag(x, y, z, s.txx, s.tyy, s.tzz, nreg, s.mreg, idisc);
  }
  if (nreg != s.mreg) {
    x = x0;
    y = y0;
    z = z0;
  }
  s.xx = x;
  s.yy = y;
  s.zz = z;
  if (n >= 1) {
    tr.xtrack(n) = x;
    tr.ytrack(n) = y;
    tr.ztrack(n) = z;
  }
  s.newreg = s.mreg;
  ltclcm.newlat = ltclcm.mlattc = ltclcm.mlatld;
}

// A charged particle below its threshold in a material loses its energy over its residual
// range in sub-steps, scored as it goes; it may leave the region, decay on the way, or stop.
Kstep range_out() {
  KaskadState& s = kst;
  Trackr& tr = trackr;
  Mulbou& mb = mulbou;
  const int ic = radiation_kind();
  const double am = paprop.am(s.ij);
  tr.cxtrpl = -2; // a particle slowing down loses its polarisation
  while (s.ekin > kZero) {
    tr.ntrack = tr.mtrack = 0;
    if (std::abs(s.izproj) >= 2 && am > kDeuteronMass)
      tr.zfftrk = zffctv_table(s.izproj, s.pla / am, qvzmat.ztar(s.miat));
    const double zz2 = tr.zfftrk * tr.zfftrk * s.sfrhio;
    s.rang = zz2 > 0 ? rangex(s.mmat, am, s.pla) / zz2 : 0.0;
    const double ek0 = s.ekin, p0 = s.pla;
    const double dnrold = cmmdnr.ddnear;
    double step = std::min(s.rang, kaskad_max_step(s.mreg));
    double e = 0;
    if (!(s.rang > 0)) {
      // No range left to move over: the particle stops on the spot.
      s.newreg = s.mreg;
      kaskad_mark_step_start();
      step = 0;
      e = s.ekin;
    } else {
      for (int redo = 0;; ++redo) {
        kaskad_geometric_step(step, 61, s.pla / s.rang);
        if (s.idisc > 0) return kaskad_lost(s.newreg >= 1 ? s.newreg : s.mreg);
        tr.lt2trk = ltclcm.mlatm1;
        if (step < 0) {
          kaskad_step_not_positive(true, step, -1e-4);
          return s.mmat == 1 ? Kstep::event_setup : Kstep::below_threshold;
        }
        if (!s.lemagn || s.newreg == s.mreg) {
          e = std::min(step / s.rang, 1.0) * s.ekin;
          break;
        }
        e = std::min(step * s.ekin / s.rang, s.ekin);
        if (e <= std::max(kAlmostAll * s.ekin, 1e-9)) break;
        // The field step would use up the whole range across a boundary: redo it shorter.
        if (redo >= kMaxRedo) flabrt("KASKAD", "RANGING-OUT FIELD STEP CANNOT BE SHORTENED");
        step = step > cmwydl.del000 ? 0.5 * s.rang : 0.999 * s.rang;
        s.xx = mb.xold;
        s.yy = mb.yold;
        s.zz = mb.zold;
        s.txx = mb.uold;
        s.tyy = mb.vold;
        s.tzz = mb.wold;
        s.nsurf = 0;
        s.newreg = s.mreg;
        ltclcm.newlat = ltclcm.mlattc = ltclcm.mlatld;
        cmmdnr.ddnear = dnrold;
        tr.ntrack = 0;
      }
    }
    tr.ctrack = step;
    tr.mtrack = 1;
    tr.dtrack(1) = e; // the deposit the photon production reads
    tr.cmtrck += step;

    // Cherenkov and scintillation photons take their shares of the energy lost.
    double shares = 0;
    s.dedxck = s.dedxsc = s.avddsc = 0;
    if (opphcm.lopphp(s.mmat)) {
      propph(s.mreg, s.newreg, cmmdnr.ddnear, s.lemagn, s.dedxck, s.dedxsc, s.avddsc, 1, s.xx, s.yy,
             s.zz);
      const double sc = s.dedxsc, ch = s.dedxck, e0 = e;
      if (e + ch >= kAlmostAll * s.ekin) {
        if (e0 >= kAlmostAll * s.ekin) {
          e = s.ekin - sc - ch;
        } else {
          const double k = std::max(std::min(0.5 * s.ekin, 1e-9), (s.ekin - e0) / 2);
          e = s.ekin - k - sc - ch;
        }
      } else {
        e -= sc;
      }
      e = std::max(e, 0.0);
      shares = sc + ch;
    }
    double e1 = std::max(s.ekin - e - shares, 0.0);
    bool stop = false;
    if (s.lemagn && s.newreg != s.mreg && e1 < 1e-12) {
      if (s.newreg >= 1 && kaskad_region_material(s.newreg) == 2) {
        pull_back_into_region();
        stop = true;
      } else {
        e += e1;
        e1 = 0;
      }
    }
    if (!stop && s.rang > step && e1 > kZero) {
      s.pla = std::sqrt((2 * am + e1) * e1);
      s.aveene = (e + shares) / 2 + e1 + am;
      s.ageran = s.aveene * 2 * step / ((s.pla + p0) * kClight);
      s.ekin = e1;
    } else {
      s.ekin = s.pla = 0;
      s.aveene = e1 / 2 + am;
      s.ageran = p0 > 0 ? s.aveene * 2 * step / (kClight * p0) : 0.0;
    }
    if (flgsco.lniels) {
      const double a = am / kAmu;
      tr.tkniel = tr.tkrnie = tr.tkedpa =
          fmniel(a, s.izproj, s.miat, ek0) - fmniel(a, s.izproj, s.miat, s.ekin);
    }
    tr.atrack += s.ageran;
    if (s.aveene > 0) s.taudcy -= s.ageran * am / s.aveene;
    s.lfordc = s.taudcy < 0 && s.ij > 7;
    sumcou.edpsco(int{kEdIonisation}, ic) += e * s.wee;
    for (int k = 1; k <= 3; ++k) {
      const double u0 = k == 1 ? mb.uold : k == 2 ? mb.vold : mb.wold;
      const double u1 = k == 1 ? s.txx : k == 2 ? s.tyy : s.tzz;
      tr.dptrck(k, 1) = p0 * u0 - s.pla * u1;
    }
    handoff_rangeout_step(0.5 * (mb.xold + s.xx), 0.5 * (mb.yold + s.yy), 0.5 * (mb.zold + s.zz),
                          step, e, (e + shares) / 2 + s.ekin);
    if (s.newreg != s.mreg) return crossed();
    if (kaskad_time_up()) return Kstep::time_kill;
    if (s.lfordc) return kaskad_unbiased_decay();
  }
  s.ekin = s.pla = 0;
  return s.lfordc ? kaskad_unbiased_decay() : Kstep::at_rest;
}

} // namespace

Kstep kaskad_time_kill() {
  const KaskadState& s = kst;
  Trackr& tr = trackr;
  const int ic = radiation_kind();
  const double enwg = (paprop.amdisc(s.ij) + s.ekin) * s.wee;
  tr.dptrck(1, 1) = s.txx * s.pla;
  tr.dptrck(2, 1) = s.tyy * s.pla;
  tr.dptrck(3, 1) = s.tzz * s.pla;
  sumcou.edpsco(int{kEdTimeKill}, ic) += enwg;
  sumcou.wekill(s.ij, ic) += s.wee;
  if (mgddcm.ledraw) endraw(15, s.mreg, enwg, s.xx, s.yy, s.zz);
  return Kstep::finished;
}

Kstep kaskad_below_threshold() {
  KaskadState& s = kst;
  Mulbou& mb = mulbou;
  if (kaskad_time_up()) return Kstep::time_kill;
  mb.nrgbef = mb.nrgaft = s.mreg;
  mb.llda = mb.lbndrx = false;
  s.lmcsmg = false;
  kaskad_refresh_track();
  if (s.ij == 8 && thrscm.llownt) return group_neutron();

  s.ekchck = s.ij == 8 && !thrscm.llownt ? 3 * thrscm.ennmax : 0.09999999999999991 * s.amuprj;
  const bool neutrino = chpprp.prname(s.ij).contains("NEUTRI");
  // A neutron below its threshold with the group transport off has nothing left to carry it:
  // it neither ranges out nor stops like a charged particle, so in a material its kinetic
  // energy stays on the spot whatever the threshold is against the top of the groups.
  const bool untransported_neutron = s.ij == 8 && !thrscm.llownt;
  if ((thrscm.ethrij(s.ij) > s.ekchck || neutrino || untransported_neutron) && s.mmat > 2) {
    if (neutrino) {
      for (const int lu : {iounit::lunout, iounit::lunerr})
        rt::write(lu, "(2A)",
                  " *** (Anti)neutrino below threshold: ", " why not zero threshold?? ***");
    }
    handoff_local_deposit(kEnergyCode, s.mreg, kEdThreshold, 613, 12, 0);
    s.npsecn = 0;
    return Kstep::finished;
  }

  // Slowing down: the proper time left until a decay at rest.
  s.taudcy = s.ij < 8 ? kNever : sample_mean_free_paths() * paprop.tmnlf(s.ijdc);
  if (!charged(s.ij)) return Kstep::at_rest;
  if (s.mmat <= 2) return coast_in_vacuum();
  return range_out();
}

Kstep kaskad_at_rest() {
  KaskadState& s = kst;
  Trackr& tr = trackr;
  const int ic = radiation_kind();
  if (kaskad_time_up()) return Kstep::time_kill;
  if (!s.lforin && !s.lfordc) sumcou.westop(s.ij, ic) += s.wee;

  switch (s.ij) {
  case 2:  // antiproton
  case 14: // negative pion
    s.matmuc = capture_component();
    return capture();
  case 11: { // negative muon: decay or nuclear capture, with the rates of the capturing nucleus
    s.matmuc = capture_component();
    int iacapt = 0, izcapt = 0;
    double ratdec = 0, ratcap = 0;
    mumrat(s.matmuc, iacapt, izcapt, ratdec, ratcap);
    const double rates = ratdec + ratcap;
    s.taudcy = rates > 0 ? sample_mean_free_paths() / rates : 0.0;
    tr.atrack += s.taudcy;
    if (kaskad_time_up()) return Kstep::time_kill;
    if (flrndm() * rates < ratcap) {
      // The capturing nucleus is the interaction's target, placed before the event.
      resnuc.ibtar = iacapt;
      resnuc.ichtar = izcapt;
      s.lmumcp = true;
      return capture();
    }
    raco(s.txx, s.tyy, s.tzz);
    return kaskad_unbiased_decay();
  }
  case 9: { // antineutron: annihilates in flight over its inelastic length
    if (s.pla < kZero) {
      // Without momentum it cannot fly to an annihilation point: it is captured where it is.
      s.matmuc = s.mmat;
      return capture();
    }
    const double length = inelastic_length_at_threshold(9);
    s.sigmce = s.sigmcd = s.sigmcr = s.sigmcp = s.sigmcb = s.sigmcm = 0;
    s.sigmci = s.sigmct = length < kNever ? 1.0 / length : 0.0;
    s.sigtot = s.sigmci * s.sfrhot; // what the collision estimate of the event divides by
    s.lforin = true;
    return step_to_forced_event();
  }
  default: break;
  }

  if (s.ij > 9 && !is_neutrino(s.ij)) {
    if (charged(s.ij) || s.pla <= kZero) {
      tr.atrack += std::max(s.taudcy, 0.0);
      if (kaskad_time_up()) return Kstep::time_kill;
      return kaskad_unbiased_decay();
    }
    // A slow neutral particle decays in flight (or interacts first).
    const double am = paprop.am(s.ij);
    s.dmnlf = am > 0 ? std::max(kClight * s.ttmnlf * s.pla / am, 1e-30) : kNever;
    const double length = inelastic_length_at_threshold(s.ij);
    const double decay = s.sfrhot > 0 ? 1.0 / (s.dmnlf * s.sfrhot) : 0.0;
    s.sigmct = decay + (length < kNever ? 1.0 / length : 0.0);
    s.lfordc = true;
    return step_to_forced_event();
  }

  // Protons, ions, neutrinos and the light stable codes.
  const double eneffc = paprop.amdisc(s.ij) + s.ekin;
  if (eneffc < kZero) {
    // A light nucleus counted at the reaction that made it is not counted again here.
    if (flgsco.lrnstp && (s.ij == 1 || s.ij < -1) && !qvzstk.lcntrk(0)) {
      resnuc.icres = paprop.ichrge(s.ij);
      resnuc.ibres = paprop.ibarch(s.ij);
      resnuc.ismres = resnuc.ihyres = 0;
      stprnc(s.xx, s.yy, s.zz, s.mreg, tr.wscrng, 1100);
      georsn(s.ij, s.xx, s.yy, s.zz, s.mreg, tr.wscrng, 1100, s.llo, s.ekin);
      resnuc.ibres = resnuc.icres = 0;
    }
    tr.wcinou = paprop.ichrge(s.ij) * tr.wscrng;
    if (flgsco.lntchr) geochr(s.ij, s.xx, s.yy, s.zz, s.mreg, tr.wcinou, 606, s.llo, 0.0, 0);
    return Kstep::finished;
  }
  if (s.mmat <= 2) {
    if (s.pla >= kZero) return Kstep::event_setup;
    // Energy to give but no momentum to move with: it stays where it stopped.
    handoff_local_deposit(kEnergyCode, s.mreg, kEdThreshold, 613, 12, 0);
    return Kstep::finished;
  }
  flabrt("KASKAD", " ??? WHY HERE ??? ");
}

} // namespace voran
