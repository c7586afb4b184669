// The intranuclear-cascade driver: one inelastic interaction of a hadron, lepton, photon or
// light ion with a nucleus, from the projectile's kinematics and the open channels through the
// cascade loop (collision, tracking, capture, escape, reflection, selection of the next
// particle), the end of the cascade with the final-state closure, the hand-over to the exciton
// stage and the tail that de-excites the residual and checks the balances.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cascade/cascade_bookkeeping.hpp"
#include "cascade/cascade_driver.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/coalescence.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/configuration_corrections.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/exciton.hpp"
#include "cascade/next_interaction.hpp"
#include "cascade/polarisation.hpp"
#include "cascade/resonance_slots.hpp"
#include "cascade/tesmur_state.hpp"
#include "hadronic/driver_models.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmcycl.hpp"
#include "records/cospre.hpp"
#include "records/currpt.hpp"
#include "records/evapix.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/higfis.hpp"
#include "records/incpot.hpp"
#include "records/ioprcm.hpp"
#include "records/iounit.hpp"
#include "records/lbrctr.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/phnccm.hpp"
#include "records/pntrsn.hpp"
#include "records/resnuc.hpp"
#include "records/spcsmp.hpp"
#include "records/tmpnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double amuc12 = 0.9312389069362119; // nuclear mass unit, GeV
constexpr double amprtn = 0.93827231;         // proton mass
constexpr double amntrn = 0.93956563;         // neutron mass
constexpr double amelct = 0.00051099906;      // electron mass
constexpr long kMaxTransitions = 10000000;    // stages of one event before it is given up
constexpr int kMaxScans = 100000;             // selection scans of one step
constexpr int kMaxTrapRetries = 49; // selections of one step before a trapped hyperon leaves
constexpr int kMaxResends = 1000;   // trapped lepton or photon sent back in a row

// The stages of one event.
enum class St {
  Head,          // head of the projectile loop
  Step,          // one collision step
  AfterTrack,    // the followed product has been moved
  EndHandler,    // the handler asked for nothing to be followed
  EndStep,       // end of a particle's step
  Select,        // scan of the particle list
  Prepare,       // preparation of the selected particle
  Emit,          // immediate emission of the selected particle
  Track,         // tracking of the selected particle
  Nwisel,        // the tracking itself
  NotAbsorbable, // the particle cannot be absorbed now
  Trapped,       // the tracked particle came back trapped
  Fate,          // the particle at its next point
  Reflect,       // reflection at the surface
  Escape,        // escape from the nucleus
  EndCascade,    // residual and closure at the end of the cascade
  Exciton,       // start of the exciton stage after the cascade
  Direct,        // direct start of the exciton stage
  Coalesce,      // coalescence pass and exciton stage
  Tail,          // residual, de-excitation and balances
  NoInteraction, // the projectile passes unchanged
  Abandon,       // the attempt is dropped (the caller repeats it)
  Resample,      // the interaction is sampled again
  Done,
};

// Arguments of the current call.
struct Call {
  int kproj = 0;
  double eke = 0, pproj = 0, cxx = 0, cyy = 0, czz = 0, wee = 1;
};
Call call;

// Values of the selected particle shared by its preparation, tracking and fate.
struct Selected {
  double m = 0;       // its mass
  int b = 0, q = 0;   // baryon number and charge
  int code = 0;       // code whose charge and baryon number it carries
  double pnucl0 = 0;  // momentum before the well correction
  bool lprec = false; // scan: a lepton or photon has precedence
};
Selected sel;

// The neutrino handler's interaction was Pauli-blocked: the attempt is dropped.
bool pauli_blocked = false;

TesmurState& ts = tesmur_state;

// The projectile, the current collision partner (`kprin`) and the entries of the cascade list
// (`kpnucl`) are hadron-table indices, as the handlers and the tracking hold them: mass, charge
// and baryon number are read from the table directly, the type class and a secondary's
// particle code go through the particle code of the entry.
double mass(int kp) { return part.am(kp); }
int charge(int kp) { return part.ich(kp); }
int baryon(int kp) { return part.ibar(kp); }
int code_of(int kp) { return part.kptoip(kp); }
int cls(int kp) {
  const int code = code_of(kp);
  return code >= -6 && code <= 64 ? part.iptype(code) : 0;
}
// Hadron-table index of the particle code of a secondary.
int hix(int code) { return part.iptokp(code); }

// Nuclear ground-state mass of (A, Z).
double mnuc(double a, double z) {
  int izz0 = 0;
  return a * amuc12 + 0.001 * exmsaz(a, z, true, izz0);
}

// Renormalises three direction cosines when they are off unit length by more than tol.
void renorm(double& cx, double& cy, double& cz, double tol) {
  const double t = cx * cx + cy * cy + cz * cz - 1;
  if (std::fabs(t) > tol) {
    const double f = 1 - t / 2 + 3 * t * t / 8;
    cx *= f;
    cy *= f;
    cz *= f;
  }
}

void clear_channels() {
  Nucflg& f = nucflg;
  f.lelstc = f.labrst = f.labsrp = f.labsth = f.linels = f.lchexc = f.lstexc = f.lannhl = false;
  f.lncdcy = f.lnusct = f.lprabs = f.lrsdcy = f.lrs2nn = f.ldeust = false;
}

// A new genstk entry, checked against the size of the list.
int new_product() {
  if (genstk.np >= dimpar::mxp) {
    rt::write_l(lunerr, " *** Tesmur: secondaries list full (GENSTK), resampling ***");
    cmblnc.lresmp = true;
    return 0;
  }
  return ++genstk.np;
}

// Nuclear and atomic masses of the nucleus (a, z) left after an emission, with the forms for a
// charge above the mass number (positive pions kept) and a negative charge (negative pions).
void masses_after(double a, double z, double& amn, double& amm) {
  const double mpp = mass(13), mpm = mass(14);
  if (a < 0.5) {
    // No nucleon left: only the pions that carry the charge.
    amn = amm = z > 0 ? z * mpp : -z * mpm;
  } else if (z > 1.000000000000001 * a) {
    amn = mnuc(a, a);
    amm = amnama(amn, rt::nint(a), rt::nint(a));
    amn += (z - a) * mpp;
  } else if (z < -5e-16) {
    amm = mnuc(a, 0);
    amn = amm - z * mpm;
  } else {
    amn = mnuc(a, z);
    amm = amnama(amn, rt::nint(a), rt::nint(z));
  }
}

// Ground-state masses of the residual (ibres, icres) by the three forms of the end of the
// cascade.
void residual_masses() {
  Resnuc& r = resnuc;
  const int a = r.ibres, z = r.icres;
  if (a <= 0) {
    r.amnres = r.ammres = 0;
  } else if (z < 0) {
    r.amnres = r.ammres = amntrn * a - z * mass(14);
  } else if (z > a) {
    r.amnres = amprtn * a + (z - a) * mass(13);
    r.ammres = amnama(r.amnres, a, a);
  } else {
    r.amnres = mnuc(a, z);
    r.ammres = amnama(r.amnres, a, z);
  }
}

// Residual four-momentum from the conservation sums.
void residual_from_sums() {
  Resnuc& r = resnuc;
  const Cmblnc& c = cmblnc;
  r.pxres = c.pxttot - c.pxnucr - c.pxintr;
  r.pyres = c.pyttot - c.pynucr - c.pyintr;
  r.pzres = c.pzttot - c.pznucr - c.pzintr;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  r.eres = c.ettot - c.eintr - c.enucr;
}

// The whole system becomes the residual (a projectile held off below the barrier).
void whole_system_residual() {
  Resnuc& r = resnuc;
  const Cmblnc& c = cmblnc;
  r.ibres = ts.ibtot;
  r.icres = ts.ichtot;
  r.anow = ts.ibtot;
  r.znow = ts.ichtot;
  r.pxres = c.pxttot;
  r.pyres = c.pyttot;
  r.pzres = c.pzttot;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  r.eres = c.ettot;
}

// Books an emitted particle of code kp with total energy e and momentum p.
void book_emitted(int kp, double e, double px, double py, double pz) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  const int q = charge(kp), b = baryon(kp);
  if (kp == 1 || kp == 8) {
    r.igreyp += q;
    r.igreyn += 1 - q;
    c.eintr += e;
    c.pxintr += px;
    c.pyintr += py;
    c.pzintr += pz;
    c.ibintr += b;
    c.icintr += q;
  } else {
    ++r.iother;
    c.enucr += e;
    c.pxnucr += px;
    c.pynucr += py;
    c.pznucr += pz;
    c.ibnucr += b;
    c.icnucr += q;
  }
}

// Charge and baryon number carried by list entry k (a resonance by its first decay code), and
// its mass.
void identity(int k, int& code, int& b, int& q, double& m) {
  const Parnuc& p = parnuc;
  if (p.krsnce(k) > 0) {
    code = p.krsdcy(1, p.krsnce(k));
    m = p.amssrs(p.krsnce(k));
  } else {
    code = p.kpnucl(k);
    m = mass(code);
  }
  b = baryon(code);
  q = charge(code);
}

// ---------------------------------------------------------------------------------------------
// Event set-up.

// The collisions recorded since the last handler ran are that handler's (a handler's holes are
// committed when the particle it follows has been tracked on): counted into the marks as the
// leading particle's when it carried more than half the projectile's kinetic energy, as a
// pion's when a pion made them.
bool lead_pending = false, pion_pending = false;
int nsc_marked = 0;
void mark_collisions() {
  const int s = currpt.iptcur;
  const Nucgii& h = nucgii;
  CascadeMarks& mk = cascade_marks;
  if (h.nuscin(s) > nsc_marked) {
    if (pion_pending) mk.npion_coll += h.nuscin(s) - nsc_marked;
    if (lead_pending) {
      ++mk.nlead;
      for (int c = nsc_marked + 1; c <= h.nuscin(s); ++c) mk.nlead_struck += h.nncexi(c, s);
    }
  }
  nsc_marked = h.nuscin(s);
  lead_pending = pion_pending = false;
}

St setup() {
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  Parnuc& p = parnuc;
  Nucflg& f = nucflg;
  Nucgeo& geo = nucgeo;
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgii& h = nucgii;
  const int kproj = call.kproj;
  const double eke = call.eke, pproj = call.pproj;
  cascade_marks = CascadeMarks{};
  lead_pending = pion_pending = false;
  nsc_marked = 0;
  // 1. Direction.
  const double t = call.cxx * call.cxx + call.cyy * call.cyy + call.czz * call.czz - 1;
  if (std::fabs(t) > 1e-11) rt::write_l(lunerr, " *** Tesmur:", " TXYZ:", t + 1, " ***");
  const double fr = 1 - t / 2 + 3 * t * t / 8;
  ts.txx = call.cxx * fr;
  ts.tyy = call.cyy * fr;
  ts.tzz = call.czz * fr;
  ts.txyz = t + 1;
  // 2. Event counter; the option words are decoded once per run.
  if (g3.ievpre <= 0 && !ts.ldflgf) {
    dflgft();
    ts.ldflgf = true;
  }
  ++g3.ievpre;
  if (g3.ievpre != ts.ievpau) {
    ts.ievpau = g3.ievpre;
    ts.inupau = 1;
    ts.inutri = 0;
  }
  // 3. Per-event resets.
  h.nuscin(1) = h.nuscin(2) = 0;
  h.ndeust = h.iprtyp = h.inindx = 0;
  ts.npemtt(1) = ts.npemtt(2) = 0;
  geo.iabcou(1) = geo.iabcou(2) = 0;
  Clsccm& cl = clsccm;
  cl.astkcl = -1e30;
  if (cl.l121cl && !cl.lfclsc) {
    cl.n0clsc = cl.npclsc = g.np;
  } else {
    cl.l121cl = false;
    cl.n0clsc = cl.npclsc = 0;
  }
  cl.nsclsc = g.np + 1;
  cl.icycls = 0;
  fheavy.npheav = 0;
  r.lrnfss = r.lfragm = false;
  ts.lgdhsv = parevt.lgdhpr;
  ts.lhlfsv = parevt.lhlfix;
  if (!incpot.liblob) incpot.lrhblb = false;
  // 4. Projectile kinematics.
  if (eke > 2e-6) {
    p.ekori = eke;
    p.ptori = pproj;
    p.pxori = pproj * ts.txx;
    p.pyori = pproj * ts.tyy;
    p.pzori = pproj * ts.tzz;
  } else {
    c.pttot = c.pxttot = c.pyttot = c.pzttot = 0;
    p.ekori = p.ptori = p.pxori = p.pyori = p.pzori = 0;
    c.ettot -= eke;
  }
  ts.eotest = c.ettot;
  c.umoini = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
  ts.eteps = 1e-11 * c.ettot;
  // 5. Identities.
  p.kpori = kproj;
  p.ichori = charge(kproj);
  p.ibori = baryon(kproj);
  p.ibnucl = r.ibtar;
  ts.iptori = cls(kproj);
  ts.ichtot = p.ichori + r.ichtar;
  ts.ibtot = p.ibori + r.ibtar;
  ts.amproj = mass(kproj);
  f.lpntrg() = r.ibtar < 2;
  f.lpnprj() = std::abs(p.ibori) < 2;
  const int at = r.ibtar, zt = r.ichtar, nt = at - zt;
  ts.bbtar = at;
  ts.zztar = zt;
  {
    const double hkap = double(at) * at / (double(zt) * zt + double(nt) * nt);
    geo.hhlp(1, 2) = std::cbrt(std::pow(zt * hkap / at, 2));
    geo.hhlp(2, 2) = std::cbrt(std::pow(nt * hkap / at, 2));
  }
  // 6. Coulomb barrier.
  const int zp = p.ichori;
  if (zp != 0 && eke > 2e-6 && !f.lpntrg()) {
    ts.qvzcou = bpdost(1, zt);
    g3.clmbbr = 8.8235e-4 * zp * zt / evapix.a21o3(at);
    if (g3.clmbbr > 0.9 * eke) {
      ts.clmhlp = std::min(ts.qvzcou * g3.clmbbr, 0.98 * eke);
      const double bb = std::min(g3.clmbbr, eke);
      ts.weigh1 = 10 * (bb / eke - 0.9);
      g3.clmbbr = ts.clmhlp * ts.weigh1 + (1 - ts.weigh1) * bb;
    }
    g3.bfclmb = std::sqrt(1 - g3.clmbbr / eke);
    g3.rdclmb = 0.0014399651731164017 * zp * zt / g3.clmbbr;
  } else {
    g3.clmbbr = 0;
    g3.bfclmb = 1;
    g3.rdclmb = 1e30;
  }
  r.ancoll = 1;
  currpt.iptcur = 1;
  // 7. Ion projectile.
  Ioprcm& io = ioprcm;
  if (!f.lpnprj()) {
    // The ion's mass number and charge are those of its particle-table entry.
    const int ai = std::abs(p.ibori), zi = p.ichori;
    io.amnion = ts.amproj;
    io.ammion = amnama(io.amnion, ai, zi);
    io.gamion = (io.amnion + eke) / io.amnion;
    io.etaion = pproj / io.amnion;
    io.etaiox = io.etaion * call.cxx;
    io.etaioy = io.etaion * call.cyy;
    io.etaioz = io.etaion * call.czz;
    const Nucdat& nd = nucdat;
    geo.avebin(1) = ((ai - zi) * nd.amnucl(2) + zi * nd.amnucl(1) - io.amnion) / ai;
    geo.bnenrg(1, 1) = nd.amnucl(1) + mnuc(ai - 1, zi - 1) - io.amnion;
    geo.bnenrg(2, 1) = nd.amnucl(2) + mnuc(ai - 1, zi) - io.amnion;
    geo.bnenrg(3, 1) = 0;
    io.amnprs = io.amnion;
    io.ammprs = io.ammion;
    io.eprres = io.amnion + eke;
    io.ekpres = eke;
    io.excprs = 0;
    io.pxpres = pproj * call.cxx;
    io.pypres = pproj * call.cyy;
    io.pzpres = pproj * call.czz;
    io.icpres = zi;
    ts.ibpres = ai;
    ts.icpion = zi;
  } else {
    ts.ibpres = ts.icpion = 0;
    io.icpres = 0;
    io.eprres = io.ekpres = io.excprs = io.pxpres = io.pypres = io.pzpres = 0;
  }
  // 8. Initial residual.
  r.ibres = ts.ibtot - ts.ibpres;
  r.icres = ts.ichtot - ts.icpion;
  ts.bbres = r.ibres;
  ts.zzres = r.icres;
  r.ismres = r.ihyres = 0;
  c.llprct = -1;
  c.axprct = c.ayprct = c.azprct = 0;
  r.angres = r.anxres = r.anyres = r.anzres = 0;
  r.ibestr = r.icestr = 0;
  r.tvestr = r.anestr = 0;
  ts.nprot = ts.nneut = ts.npro0 = ts.nneu0 = ts.nhole = ts.ncrhl = 0;
  currpt.iptcur = 2;
  const int s = 2;
  const Nucdat& nd = nucdat;
  if (!f.lpntrg()) {
    // A projectile whose charge the nucleus cannot hold (more charge than nucleons, or a
    // negative charge) cannot form the initial residual: the interaction is sampled again.
    if (r.icres < 0 || r.icres > r.ibres) {
      rt::write_l(lunerr, " *** Tesmur: no nucleus of mass number and charge", r.ibres, r.icres,
                  "for the residual, resampling ***");
      return St::Resample;
    }
    select_cascade_isotope(r.ibtar, r.ichtar);
    r.amnres = mnuc(r.ibres, r.icres);
    r.ammres = amnama(r.amnres, r.ibres, r.icres);
    parevt.lhlfix = parevt.lhlfix || f.ihlfxf % 100 > 0;
    for (int k = 1; k <= 3; ++k) cospre.c1st(k) = cospre.c2nd(k) = 0;
    geo.avebin(2) = (nt * nd.amnucl(2) + zt * nd.amnucl(1) - r.amntar) / at;
    if (p.ibori == 1) {
      geo.bnenrg(1, 2) = nd.amnucl(1) + mnuc(r.ibres - 1, r.icres - 1) - r.amnres;
      geo.bnenrg(2, 2) = nd.amnucl(2) + mnuc(r.ibres - 1, r.icres) - r.amnres;
    } else if (p.ibori == 0 || p.ibori == -1 || ts.iptori == -1) {
      geo.bnenrg(1, 2) = nd.amnucl(1) + mnuc(at - 1, zt - 1) - r.amntar;
      geo.bnenrg(2, 2) = nd.amnucl(2) + mnuc(at - 1, zt) - r.amntar;
    } else {
      flabrt("TESMUR", "IBORI");
    }
    geo.bnenrg(3, 2) = 0;
  } else {
    const int rr = r.ibres, qq = r.icres;
    if (rr < 1) {
      r.amnres = r.ammres = qq < 0 ? mass(14) : qq > 0 ? mass(13) : mass(23);
    } else if (rr < qq || qq < 0) {
      r.amnres = r.amntar + ts.amproj;
      r.ammres = r.ammtar + ts.amproj;
    } else {
      r.amnres = mnuc(rr, qq);
      r.ammres = amnama(r.amnres, rr, qq);
    }
    c.acmini = r.amnres;
    geo.avebin(s) = 0;
    c.uthinl = 0;
    for (int k = 1; k <= 3; ++k) geo.bnenrg(k, s) = 0;
    c.uthcxp = c.uthcxm = ts.uthrab = -1e30;
    ts.lctfex = false;
  }
  // 9. Channel thresholds.
  if (!f.lpntrg()) {
    int kpp = 0, kpm = 0;
    ts.uthrab = r.amntar;
    switch (kproj) {
    case 1:
      kpp = 8;
      ts.uthrab = r.amntar + amprtn;
      break;
    case 8:
      kpm = 1;
      ts.uthrab = r.amntar + amntrn;
      break;
    case 13: kpp = 23; break;
    case 14: kpm = 23; break;
    case 15:
      kpp = 24;
      ts.uthrab = -1e30;
      break;
    case 16: kpm = 25; break;
    case 23:
      kpp = 14;
      kpm = 13;
      break;
    case 24:
      kpm = 15;
      ts.uthrab = -1e30;
      break;
    case 25: kpp = 16; break;
    default: break;
    }
    c.uthcxp = -1e30;
    if (kpp != 0 && at >= zt + 1) {
      double mm = mnuc(at, zt + 1);
      if (kproj == 15) mm = std::max(mm, r.amntar);
      c.uthcxp = mm + mass(kpp);
    }
    c.uthcxm = -1e30;
    if (kpm != 0 && zt - 1 >= 0) {
      double mm = mnuc(at, zt - 1);
      if (kproj == 24) {
        mm = std::max(r.amntar, mm + 0.012 / std::sqrt(double(at)));
        if (eke <= 2e-6) mm = c.umoini - mass(kpm) + 9.999999999999999e-6;
      }
      c.uthcxm = mm + mass(kpm);
    }
    double eexdum = 0;
    eexlvl(at, zt, g3.eexdel, g2.eexmin, eexdum);
    c.acmini = r.amnres;
    c.uthinl = c.umoini + g3.eexdel + 1e-6;
    // 10. Transition option.
    const int ix = std::abs(f.iexctf);
    ts.jexctf = ix % 100;
    ts.mexctf = ix / 1000000;
    if (ts.mexctf >= 1) {
      if (f.iexctf < 0) flabrt("TESMUR", "MEXCTF>0.NEQV.IEXCTF>0");
      if (ts.jexctf < 6) flabrt("TESMUR", "MEXCTF>0.NEQV.JEXCTF>=6");
      ts.lctfex = true;
      ts.tvcini = c.umoini - c.acmini;
      ts.aneqin = std::sqrt(2 * (p.ibori + at) * ts.tvcini / 0.008);
      ts.anexin = p.ibori < 0 ? 2 : p.ibori + 2;
    } else {
      ts.lctfex = false;
    }
  }
  for (int k = 1; k <= 2; ++k) {
    geo.amcrea(k) = 0;
    geo.rhored(k) = 1;
    p.nnucts(k) = 0;
    h.nhlexp(k) = 0;
    ts.jnucts(k) = 0;
  }
  p.npnuc = 0;
  cospre.lnucsp = true;
  ts.ltrppd = false;
  geo.acoll(s) = r.anow;
  geo.zcoll(s) = r.znow;
  g3.agepri = 0;
  // 11. Open channels.
  ts.umthre = c.uthinl;
  for (double u : {c.uthcxp, c.uthcxm, ts.uthrab})
    if (u > 0) ts.umthre = std::min(ts.umthre, u);
  if (ts.umthre > c.umoini) return St::NoInteraction;
  // 12. Mode.
  for (int k = 1; k <= parnucdim::mxrsn; ++k) p.krsdcy(1, k) = 0;
  if (kproj < -1) {
    ts.lexplc = eke > 0.15 * std::abs(p.ibori);
  } else if (kproj == 7) {
    Phnccm& ph = phnccm;
    const double rr = flrndm() * (ph.squade + ph.sgdrtt + ph.sgdelt);
    if (rr < ph.squade) {
      ph.jphflg = 2;
    } else if (rr < ph.squade + ph.sgdrtt) {
      ph.jphflg = 1;
    } else if (c.umoini <= mass(23) + r.amntar + 0.005 + 0.015 * parevt.rnswtc) {
      ph.jphflg = 1;
    } else {
      ph.jphflg = 3;
      flabrt("TESMUR", "TESMUR_PHOTON_DELTA");
    }
    ts.lexplc = false;
    parevt.lgdhpr = false;
    const double fz = double(zt) / at;
    geo.rhoncj(1, 1, s) = fz * geo.rhoave(s);
    geo.rhoncj(2, 1, s) = (1 - fz) * geo.rhoave(s);
    geo.ekfimj(1, s) = geo.ekfave(s);
  } else if (parevt.lpreex) {
    ts.lexplc = true;
  } else if (kproj == 1 || kproj == 8) {
    ts.lexplc = eke > 0.25 || f.lpntrg();
  } else if (kproj == 14 && c.pttot < 5e-16) {
    ts.lexplc = true;
  } else {
    flabrt("TESMUR", "LEXPLC");
  }
  f.lcascd = ts.lexplc;
  g3.ethrnd = 0.01 * (flrndm() - 0.5);
  f.lftcur = f.lftcmp;
  // 13. Start of the cascade, or the direct start of the exciton stage.
  if (!(ts.lexplc && (eke > baryon(kproj) * (0.03 + g3.ethrnd) || f.lpntrg()))) return St::Direct;
  ts.icycl = 0;
  g3.npumfn = 0;
  ts.lprcyc = true;
  ts.lbchck = false;
  ts.lbimpc = true;
  ts.lblwbr = false;
  clear_channels();
  f.llpsct = false;
  for (int k = 1; k <= 2; ++k) {
    h.ekfexp(k) = 0;
    h.rhoexp(1, k) = h.rhoexp(2, k) = 0;
    ts.ireint(k) = 0;
    ts.ekfrei(k) = 0;
    ts.rhorei(1, k) = ts.rhorei(2, k) = 0;
  }
  g3.kprin = kproj;
  g3.akprin = ts.amproj;
  ts.krflin = ts.ikpmx = 0;
  ts.erecld = ts.bnprev = 0;
  ts.erecmn = 0;
  g2.ekecon = eke;
  g2.pnucco = pproj;
  bimsel(kproj, ts.txx, ts.tyy, ts.tzz, ts.lbchck, ts.lblwbr);
  ndnicm.lnditp = false;
  if (spcsmp.lspcrs) {
    if (f.lnusct) {
      ++ts.inutri;
      f.lnusct = false;
    }
    return St::Abandon;
  }
  if (c.lnupau) {
    ++ts.inutri;
    f.lnusct = false;
    return St::Abandon;
  }
  return St::Head;
}

// ---------------------------------------------------------------------------------------------
// The cascade loop.

St head() {
  Nucge3& g3 = nucge3;
  Nucge2& g2 = nucge2;
  Nucgeo& geo = nucgeo;
  const Resnuc& r = resnuc;
  const int k = g3.kprin;
  const bool nucleon_like = k == 1 || k == 8 || k < -1;
  if (nucleon_like && ts.lblwbr) {
    if (!nucflg.lpnprj() && ts.ibpres > 4) flabrt("TESMUR", " A-A BELOW BARRIER");
    whole_system_residual();
    return St::Tail;
  }
  if (nucleon_like) {
    ts.npro0 = charge(k);
    ts.nneu0 = baryon(k) - charge(k);
  } else if ((k == 15 || k == 24) && ts.lblwbr) {
    return St::NoInteraction;
  } else {
    ts.npro0 = ts.nneu0 = 0;
  }
  const int s = currpt.iptcur;
  ts.wllpro = g2.wllred;
  if (nucflg.lpnncl(s)) {
    ts.vcouse = 0;
    g3.bnproj = 0;
    ts.qrcpre(0, s) = 0;
    g2.rhomem = g2.ekfmem = g2.eexmin = 0;
    g3.eexany = g3.eexdel = 0;
    ts.iaaft = ts.izaft = 0;
  } else {
    g3.bnproj = ts.wllpro * g3.bndnuc;
    ts.vcouse = 0.8 * nucsft.vcousv(s);
    ts.qrcpre(0, s) = -g3.bnproj;
    g2.rhomem = (geo.rhoimj(1, s) + g2.rhoimt) / 2;
    g2.ekfmem = (std::max(0.0, geo.ekfpro(s)) + geo.ekfimj(1, s)) / 2;
    ts.iaaft = r.ibres + ts.ibpres - baryon(call.kproj);
    ts.izaft = r.icres + ts.icpion - charge(call.kproj);
    double eexdum = 0;
    eexlvl(ts.iaaft, ts.izaft, g3.eexdel, g2.eexmin, eexdum);
    g3.eexany = g3.eexdel;
  }
  geo.defnuc(1, s) = geo.defnuc(2, s) = 0;
  return St::Step;
}

// The collision handler of the current particle's class and channel.
void dispatch() {
  const Nucflg& f = nucflg;
  TesmurState& t = ts;
  const int s = currpt.iptcur;
  auto hadron = [&](const char* message) {
    if (!f.linels) flabrt("TESMUR", message);
    if (nucgeo.ntargt(s) <= 1) {
      hdncin(t.ikpmx, t.krflin, call.wee, t.erecmn, t.lbimpc, t.icycl, t.nhole, t.nprot, t.nneut,
             t.npro0, t.nneu0, t.ltrnxt);
    } else {
      hdncgl(t.ikpmx, t.krflin, call.wee, t.erecmn, t.lbimpc, t.icycl, t.nhole, t.nprot, t.nneut,
             t.npro0, t.nneu0, t.ltrnxt);
    }
    resnuc.ancoll = nucgeo.ntargt(s);
  };
#define VORAN_CALL(h)                                                                              \
  h(t.ikpmx, t.krflin, call.wee, t.erecmn, t.lbimpc, t.icycl, t.nhole, t.nprot, t.nneut, t.npro0,  \
    t.nneu0, t.ltrnxt)
  switch (t.ipprin) {
  case 1:
    if (f.lelstc) {
      VORAN_CALL(nucnuc);
    } else {
      hadron("Nuc_Int_kind");
    }
    break;
  case 2:
    if (f.lelstc || f.lchexc) {
      VORAN_CALL(ancnuc);
    } else if (f.lannhl) {
      VORAN_CALL(anncan);
    } else {
      hadron("AntiNucleon_Int_kind");
    }
    break;
  case 3:
    if (f.labrst || f.labsrp) {
      VORAN_CALL(pioabs);
    } else if (f.lelstc || f.lchexc) {
      VORAN_CALL(pionuc);
    } else if (f.labsth) {
      VORAN_CALL(piabth);
    } else {
      hadron("Pion_Int_kind");
    }
    break;
  case 4:
    if (f.lelstc || f.lchexc) {
      VORAN_CALL(kaonuc);
    } else {
      hadron("Kaon_Int_kind");
    }
    break;
  case 5:
    if (f.lelstc || f.lchexc) {
      VORAN_CALL(kbanuc);
    } else if (f.lstexc) {
      VORAN_CALL(kbsnuc);
    } else {
      hadron("KaonBar_Int_kind");
    }
    break;
  case 25:
    if (f.lelstc || f.lchexc) {
      VORAN_CALL(rsnnuc);
    } else {
      hadron("Reson_Int_kind");
    }
    break;
  default: {
    const bool heavy = t.ipprin < -29;
    if (call.kproj == 11 && f.labrst) {
      VORAN_CALL(muoabs);
    } else if (f.lncdcy) {
      VORAN_CALL(nucdcy);
    } else if (heavy && f.ldeust) {
      VORAN_CALL(deustr);
    } else if (!heavy && f.lnusct) {
      const bool tape = ndnicm.nuclid == -1;
      if (!tape) ++t.inutri;
      nuncln(t.ikpmx, t.krflin, call.wee, t.erecmn, t.lbimpc, t.icycl, t.nhole, t.nprot, t.nneut,
             t.npro0, t.nneu0, t.ltrnxt, tape);
      Cmblnc& c = cmblnc;
      if (tape) {
        t.eotest = c.ettot;
        c.umoini = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
      } else if (spcsmp.lspcrs || c.lnupau) {
        ++t.inupau;
        nucflg.lnusct = false;
        t.ltrnxt = false;
        pauli_blocked = true;
      } else {
        nucge3.opnopa = double(t.inupau) / t.inutri;
        nucge2.opacty = 1.0 / t.inutri;
      }
    } else if (f.llpsct) {
      VORAN_CALL(lpncln);
    } else {
      flabrt("TESMUR", heavy ? "Heavy_Int_kind" : "Int_kind");
    }
    break;
  }
  }
#undef VORAN_CALL
}

St step() {
  TesmurState& t = ts;
  t.ltrnxt = false;
  t.lblwbr = false;
  // The handlers of many-body collisions check their product count themselves; the others need
  // a few free entries, and the last entry holds the saved copy of the particle followed.
  if (cascade_list_full("TESMUR", kFixedProductRoom + 1)) return St::Resample;
  if (nucflg.lftcur && tmpnuc.nsavin == 0) svcnfg(t.icycl, t.nhole);
  t.ipprin = cls(nucge3.kprin);
  nucgii.inindx = iclssf(t.ipprin);
  t.lbimsv = t.lbimpc;
  svdffl(t.lbimpc);
  cmanmo();
  mark_collisions();
  lead_pending = nucge2.ekecon > 0.5 * parnuc.ekori;
  if (lead_pending) ++cascade_marks.nlead_tried;
  if (lead_pending && cascade_marks.nlead_tried == 1) {
    // The point of the first collision tried and the projectile's direction there.
    CascadeMarks& m = cascade_marks;
    const Nucge2& g2 = nucge2;
    const double pp =
        std::sqrt(g2.pxproj * g2.pxproj + g2.pyproj * g2.pyproj + g2.pzproj * g2.pzproj);
    m.first[0] = g2.ximptr, m.first[1] = g2.yimptr, m.first[2] = g2.zimptr;
    if (pp > 0) m.dir[0] = g2.pxproj / pp, m.dir[1] = g2.pyproj / pp, m.dir[2] = g2.pzproj / pp;
  }
  pion_pending = t.ipprin == 3;
  dispatch();
  rsdffl(t.lbimsv);
  if (pauli_blocked) {
    pauli_blocked = false;
    return St::Abandon;
  }
  if (cmblnc.lresmp) return St::Resample;
  return t.ltrnxt ? St::AfterTrack : St::EndHandler;
}

// The values the selection and preparation give a particle, derived for the product a
// handler asked to follow.
void derive_followed() {
  TesmurState& t = ts;
  const Parnuc& p = parnuc;
  const int k = t.ikpmx;
  int code = 0, b = 0, q = 0;
  double m = 0;
  if (p.kpnucl(k) > 0 || p.krsnce(k) > 0) {
    identity(k, code, b, q, m);
    t.kpnuc = p.kpnucl(k);
  } else {
    t.kpnuc = nucge3.kprin;
    code = t.kpnuc;
    m = mass(code);
    b = baryon(code);
    q = charge(code);
  }
  sel.m = m;
  sel.b = b;
  sel.q = q;
  sel.code = code;
  t.iptnuc = cls(t.kpnuc);
  const Nucge3& g3 = nucge3;
  if (t.iptnuc == 1) {
    t.ethmnm = std::max(1e-4 + g3.bndpot, std::max(0.0, 0.01 + t.ethres + g3.ethrnd));
    t.ethrei = std::max(t.ethmnm, g3.ethrnd + 0.05);
  } else {
    t.ethmnm = t.ethrei = 0;
  }
  t.ikpnwi = t.ethrei > nucge2.ekecon ? -k : k;
  masses_after(t.bbres - b, t.zzres - q, t.amnaft, t.ammaft);
  t.eknnuc = nucge2.ekecon;
}

void restore_saved();

St after_track() {
  TesmurState& t = ts;
  const int s = currpt.iptcur;
  t.lbchck = false;
  t.ltrhlp = false;
  if (t.lbimpc) {
    bimnxt(t.lbchck, t.lblwbr);
  } else {
    nwinxt(t.lbchck, t.ltrhlp);
  }
  if (cmblnc.lresmp) return St::Resample;
  if (nucgeo.ntargt(s) < 0) {
    prcnfg(t.icycl, t.nhole);
    return St::EndHandler;
  }
  if (nucge2.bimpct > nucpot.radeff) {
    derive_followed();
    return St::Fate;
  }
  if (t.lblwbr) return nucge3.kprin == 24 ? St::NoInteraction : St::Head;
  if (t.lbimpc) return St::Step;
  // The continued search found the particle trapped: no collision partner and no channel was
  // chosen, so there is no collision to run.  The particle goes the way of one that the first
  // search finds trapped (back to its state before the step, then capture or a new selection);
  // a configuration kept under the time cut is undone with it.
  if (t.ltrhlp) {
    if (nucflg.lftcac) prcnfg(t.icycl, t.nhole);
    restore_saved();
    t.ltrppd = true;
    return St::Trapped;
  }
  Parnuc& p = parnuc;
  const Nucge2& g2 = nucge2;
  p.xstnuc(t.ikpmx) = g2.ximptr;
  p.ystnuc(t.ikpmx) = g2.yimptr;
  p.zstnuc(t.ikpmx) = g2.zimptr;
  p.rstnuc(t.ikpmx) = std::fabs(g2.rimptr);
  p.isfnuc(t.ikpmx) = nucge3.isfcol;
  if (ncsfta.mcsfbn(s) < nucge3.isfcol) flabrt("TESMUR", "INVALID INT. POSITION");
  return St::Step;
}

St end_handler() {
  TesmurState& t = ts;
  nucflg.lftcur = nucflg.lftcmp;
  nucge3.ethrnd = 0.01 * (flrndm() - 0.5);
  t.bbres = resnuc.ibres;
  t.zzres = resnuc.icres;
  if (t.lbimsv && parnuc.ekori > 1e-6) {
    Resnuc& r = resnuc;
    Cmblnc& c = cmblnc;
    const Lbrctr& l = lbrctr;
    r.angres = l.angmom;
    r.anxres = c.axprct = l.angmom * l.uangmo;
    r.anyres = c.ayprct = l.angmom * l.vangmo;
    r.anzres = c.azprct = l.angmom * l.wangmo;
    c.llprct = nucpwi.lllact;
  }
  t.lbimpc = t.lbimsv = false;
  upanmo();
  return St::EndStep;
}

St end_step() {
  TesmurState& t = ts;
  clear_channels();
  if (nucflg.lpntrg()) {
    ponfin(call.wee);
    if (cmblnc.lresmp) return St::Resample;
    if (pntrsn.lpntrs) unsrsn(0);
    return St::Done;
  }
  Clsccm& cl = clsccm;
  if (cl.lclscn) {
    const Genstk& g = genstk;
    const Resnuc& r = resnuc;
    if (cl.l121cl) cl.npclsc = g.np;
    nucgii.nexpem(currpt.iptcur) = g.np - g.np0;
    for (int j = 1; j <= std::min(r.igreyn, cmcycldim::mxgrey); ++j) cmcycl.npcycl(j, 1) = 0;
    for (int j = 1; j <= std::min(r.igreyp, cmcycldim::mxgrey); ++j) cmcycl.npcycl(j, 2) = 0;
    if (r.ibres > 1 && g.np - cl.nsclsc >= cl.ndclsc) {
      clscst(call.wee, false);
      if (cmblnc.lresmp) return St::Resample;
    }
  }
  t.ektrex = 0;
  t.irfmn0 = 10000;
  t.ic2300 = 0;
  return St::Select;
}

// ---------------------------------------------------------------------------------------------
// Selection of the next particle and the end-of-stage tests.

St select() {
  TesmurState& t = ts;
  Parnuc& p = parnuc;
  Nucge3& g3 = nucge3;
  const Genstk& g = genstk;
  const Resnuc& r = resnuc;
  const Nucgeo& geo = nucgeo;
  const int s = currpt.iptcur;
  const int nacpro = nuclev.nacnuc(1, s), nacneu = nuclev.nacnuc(2, s);
  for (;;) {
    t.npemtt(s) = g.np - g.np0 + r.iprdeu + 2 * (r.iprtri + r.ipr3he) + 3 * r.ipr4he;
    t.nactot = nacpro + nacneu;
    if (++t.ic2300 > kMaxScans) {
      rt::write_l(lunerr, " *** Tesmur: selection of the next particle does not end, resampling");
      return St::Resample;
    }
    t.irefmn = t.irfmn0;
    t.irfmin = 1000000000;
    double gammax = -5e-16;
    t.ekinvm = 0;
    g3.npothr = g3.ibothr = g3.icothr = g3.istncl = 0;
    g3.amothr = g3.ekothr = g3.ekncln = 0;
    t.ilive = 0;
    int ibalive = 0, icalive = 0;
    t.ikpmx = 0;
    bool lovrcm = false;
    double gmxlep = 0, emxnlp = 0;
    bool lprbsl = false;
    double ekivsl = 0;
    for (int kp = 1; kp <= p.npnuc; ++kp) {
      if (!(p.kpnucl(kp) > 0 || p.krsnce(kp) > 0)) continue;
      ++t.ilive;
      t.irfmin = std::min(t.irfmin, p.krfnuc(kp));
      int code = 0, b = 0, q = 0;
      double m = 0;
      identity(kp, code, b, q, m);
      const int c = cls(p.kpnucl(kp));
      const bool fermi = p.ekfnuc(kp) > -100;
      double tk = p.ennuc(kp) - m;
      if (fermi) tk -= p.ekfnuc(kp) + p.bstnuc(kp);
      double bndnu0 = 0, ektrou = 0;
      if (c == 1) {
        ++g3.istncl;
        g3.ekncln += tk;
        bndnu0 = geo.bnenrg(p.kpnucl(kp) == 1 ? 1 : 2, s);
        ektrou = t.ektrex + 0.005 * (2 - t.nactot);
      } else {
        ++g3.npothr;
        g3.ibothr += b;
        g3.icothr += q;
        g3.amothr += m;
        g3.ekothr += tk;
        ektrou = t.ektrex + 0.005 * (5 - t.nactot);
        bndnu0 = c == 0 ? 0.0 : geo.bnenrg(3, s);
      }
      if (b != 0) {
        ibalive += b;
        icalive += q;
      }
      // Squared velocity.
      double b2 = 0;
      bool prec = false;
      if (c != 0) {
        if (fermi && nucgii.nuscin(s) - nucgii.ndeust >= 2) {
          const double gg = (p.ennuc(kp) - p.ekfnuc(kp) - bndnu0) / m;
          b2 = gg < 1 ? 0.0 : 1 - 1 / (gg * gg);
        } else {
          b2 = 1 - (m / p.ennuc(kp)) * (m / p.ennuc(kp));
        }
      } else if (m >= 5e-16) {
        const double gg = fermi ? (p.ennuc(kp) - p.ekfnuc(kp) - p.bstnuc(kp)) / m : p.ennuc(kp) / m;
        b2 = gg < 1 ? 0.0 : 1 - 1 / (gg * gg);
        if (gg > gmxlep && emxnlp < 5e-16) {
          gmxlep = gg;
          prec = true;
        }
      } else {
        b2 = 1;
        if (p.ennuc(kp) > emxnlp) {
          emxnlp = fermi ? p.ennuc(kp) - p.ekfnuc(kp) - p.bstnuc(kp) : p.ennuc(kp);
          prec = true;
        }
      }
      // Distance to the surface along the motion.
      const double rr = nucsft.ravpot(s), r0 = p.rstnuc(kp);
      double d2 = 4e-30;
      if (r0 < rr && p.pnucl(kp) > 0) {
        const double tt = (p.xstnuc(kp) * p.pxnucl(kp) + p.ystnuc(kp) * p.pynucl(kp) +
                           p.zstnuc(kp) * p.pznucl(kp)) /
                          p.pnucl(kp);
        const double d = std::sqrt(tt * tt + rr * rr - r0 * r0) - tt;
        d2 = std::max(d * d, 4e-30);
      }
      double gamma = b2 / d2;
      if (tk < ektrou) gamma *= t.nactot / 30.0;
      bool flag = false;
      const int kc = p.kpnucl(kp);
      const bool stuck = c != 1 && ((kc == 13 && nacneu < 1) || (kc == 14 && nacpro < 1) ||
                                    ((c == 2 || c == 5) && t.nactot < 1) ||
                                    (c == 3 && t.nactot <= 1) || (c >= 6 && c <= 11));
      if (stuck && tk < ektrou + 0.01) {
        if (tk < 0) --p.krfnuc(kp);
        gamma = b2 / d2 + 100 * (ektrou + 0.01 - tk) / (0.1 + ektrou);
        tk = std::max(tk, ektrou + 0.001);
        flag = true;
      }
      if (c == 1) {
        gamma = std::max(gamma, 2e-15);
        if (t.nactot < 1) {
          gamma *= 0.01;
          const int f0 = p.krfnuc(kp);
          if (f0 < t.irfmn0 - 6000) {
            p.krfnuc(kp) += 300;
          } else if (f0 < t.irfmn0 - 4000) {
            p.krfnuc(kp) += 50;
          } else if (f0 < t.irfmn0 - 2000) {
            p.krfnuc(kp) += 10;
          } else if (f0 < t.irfmn0 - 500) {
            p.krfnuc(kp) += 5;
          }
        }
      }
      // Energy account of the particles other than nucleons.
      double a = t.ekinvm;
      if (c == 0) {
        if (tk < 0 && t.nactot > 1) a += tk;
      } else if (c != 1) {
        if (tk < 0 && t.nactot >= 2) a += tk;
        if (c <= 3 && t.nactot >= 2) {
          const bool partner = (kc == 13 && nacneu >= 1) || (kc == 14 && nacpro >= 1);
          if (q == 0 || (c == 3 && partner)) a -= 0.01;
        }
        if (c == 2 && t.nactot == 1) a = t.ekinvm - 0.02;
      }
      const double dek = a - t.ekinvm;
      // Choice.
      const int f = p.krfnuc(kp);
      bool take = false;
      if (prec) {
        take = true;
        lovrcm = true;
      } else if (!lovrcm) {
        if (f < t.irefmn) {
          take = tk > ektrou || gamma > gammax;
        } else if (f == t.irefmn) {
          take = gamma > gammax;
        }
      }
      if (take) {
        t.irefmn = f;
        t.ikpmx = kp;
        gammax = gamma;
        lprbsl = flag;
        ekivsl = dek;
      }
      t.ekinvm = a;
    }
    p.ibnucl = ibalive;
    t.icnucl = icalive;
    t.lprblm = lprbsl;
    t.ekivmx = ekivsl;
    if (t.ikpmx > 0) break;
    if (g3.npothr > 0 && t.irefmn < t.irfmin) {
      t.irfmn0 = std::max(t.irfmn0, t.irfmin + 110);
      continue;
    }
    t.ikpmx = 0;
    break;
  }
  // End-of-stage tests: nucleus bookkeeping and the group hand-overs.
  Resnuc& rr = resnuc;
  Nucgeo& gw = nucgeo;
  p.ibnucl = rr.ibres - p.ibnucl - t.nprot - t.nneut;
  t.icnucl = rr.icres - t.icnucl - t.nprot;
  gw.acoll(s) = p.ibnucl;
  gw.zcoll(s) = t.icnucl;
  gw.rhored(s) = gw.acoll(s) / t.bbtar;
  const bool l2part = t.ilive == 2 && t.nactot <= 0;
  if (t.ilive != 2) {
    const bool lnpart = t.ilive == g3.npothr && t.ilive > 2 && t.nactot <= 0;
    if (lnpart) {
      stnpar(call.wee);
      if (cmblnc.lresmp) return St::Resample;
      g3.npumfn += t.ilive;
      t.ikpmx = 0;
      return St::EndCascade;
    }
  }
  if (l2part) {
    st2par(call.wee);
    if (cmblnc.lresmp) return St::Resample;
    g3.npumfn += 2;
    t.ikpmx = 0;
    return St::EndCascade;
  }
  return t.ikpmx > 0 ? St::Prepare : St::EndCascade;
}

// ---------------------------------------------------------------------------------------------
// Preparation of the selected particle: its removal from the sums of the live particles, the
// nucleus its emission would leave, and the well it has to climb.

St prepare() {
  TesmurState& t = ts;
  Parnuc& p = parnuc;
  Nucge3& g3 = nucge3;
  Nucge2& g2 = nucge2;
  Resnuc& r = resnuc;
  const Cmblnc& c = cmblnc;
  const Genstk& g = genstk;
  const Nucgeo& geo = nucgeo;
  const int s = currpt.iptcur;
  const int k = t.ikpmx;
  // 1. Identity.
  t.kpnuc = p.kpnucl(k);
  if (p.krsnce(k) > 0 && t.kpnuc != 0) flabrt("TESMUR", "KRSNCE>0.NEQV.KPNUC=0");
  t.iptnuc = cls(t.kpnuc);
  t.npsave = -1;
  t.ltnnou = false;
  identity(k, sel.code, sel.b, sel.q, sel.m);
  const double m = sel.m;
  const int b = sel.b, q = sel.q;
  // 2. The particle is the whole residual.
  if (t.ilive == 1 && b == r.ibres && q == r.icres) {
    if (t.iptnuc == 1) {
      p.kpnucl(k) = p.krsnce(k) = 0;
      t.ikpmx = 0;
      t.lsprsd = false;
      return St::EndStep;
    }
    t.lsprsd = true;
  } else {
    t.lsprsd = false;
  }
  // 3. Out of the sums of the live particles.
  const bool fermi = p.ekfnuc(k) > -100;
  const double tk = fermi ? p.ennuc(k) - m - p.ekfnuc(k) - p.bstnuc(k) : p.ennuc(k) - m;
  if (t.iptnuc == 1) {
    --g3.istncl;
    g3.ekncln -= tk;
  } else {
    --g3.npothr;
    g3.amothr -= m;
    g3.icothr -= q;
    g3.ibothr -= b;
    g3.ekothr -= tk;
    t.ekinvm -= t.ekivmx;
  }
  // 4. Saved copy in the last entry of the list.
  if (!(t.nactot > 5 && t.iptnuc <= 4 && t.iptnuc != 2)) {
    if (p.npnuc >= parnucdim::mxnuc) {
      rt::write_l(lunerr, " *** Tesmur: particle list full (PARNUC), resampling ***");
      return St::Resample;
    }
    const int v = parnucdim::mxnuc;
    t.npsave = v;
    p.ennuc(v) = p.ennuc(k);
    p.ekfnuc(v) = p.ekfnuc(k);
    p.bstnuc(v) = p.bstnuc(k);
    p.isfnuc(v) = p.isfnuc(k);
    p.pnucl(v) = p.pnucl(k);
    p.pxnucl(v) = p.pxnucl(k);
    p.pynucl(v) = p.pynucl(k);
    p.pznucl(v) = p.pznucl(k);
    p.rstnuc(v) = p.rstnuc(k);
    p.xstnuc(v) = p.xstnuc(k);
    p.ystnuc(v) = p.ystnuc(k);
    p.zstnuc(v) = p.zstnuc(k);
    // The formation paths too, for a tracking that ends trapped in escape mode (see below).
    p.taufpa(v) = p.taufpa(k);
    p.freepa(v) = p.freepa(k);
  }
  // 5. Recoil allowance.
  t.erecld = std::max(t.erecld, t.erecmn);
  const int nrec = t.icycl + r.igreyp + r.igreyn + r.iother;
  t.erecmn = nrec > 0 ? t.erecld / nrec : t.erecld;
  // 6. Nucleus after the emission.
  const double aaft = t.bbres - b, zaft = t.zzres - q;
  t.iaaft = rt::nint(aaft);
  t.izaft = rt::nint(zaft);
  if (t.lsprsd) {
    t.amnaft = t.ammaft = 0;
  } else if (t.iaaft == g3.ibothr && t.izaft == g3.icothr && t.nprot + t.nneut == 0) {
    t.amnaft = t.ammaft = g3.amothr;
  } else {
    masses_after(aaft, zaft, t.amnaft, t.ammaft);
  }
  // 7. Levels of the nucleus left.
  if (g3.npothr > 0) {
    g3.eexdel = g2.eexmin = g3.eexany = 0;
    const double alft = aaft - g3.ibothr, zlft = zaft - g3.icothr;
    r.ibleft = rt::nint(alft);
    r.icleft = rt::nint(zlft);
    if (r.ibleft > 0 && r.icleft >= 0 && r.icleft <= r.ibleft) {
      r.amnlft = mnuc(alft, zlft);
      r.ammlft = amnama(r.amnlft, r.ibleft, r.icleft);
    } else {
      r.amnlft = r.ammlft = 0;
    }
  } else {
    t.iaaft = r.ibres - b;
    t.izaft = r.icres - q;
    r.ibleft = t.iaaft;
    r.icleft = t.izaft;
    r.ammlft = t.ammaft;
    r.amnlft = t.amnaft;
    if (t.iaaft > 0) {
      double eexdum = 0;
      eexlvl(t.iaaft, t.izaft, g3.eexdel, g2.eexmin, eexdum);
      g3.eexany = g.np == g.np0 && t.kpnuc == p.kpori ? g3.eexdel : 0.0;
    } else {
      g3.eexdel = g2.eexmin = g3.eexany = 0;
    }
  }
  // 8. Energetics.
  const int np1 = t.npemtt(s) + 1;
  if (np1 > 500) {
    rt::write_l(lunerr, " *** Tesmur: emission table full (QRCPRE), resampling ***");
    return St::Resample;
  }
  double amemit = 0;
  double vwell0 = 0;
  if (t.iptnuc != 0 && fermi) {
    residual_from_sums();
    t.umo2 = r.eres * r.eres - r.ptres2;
    if (t.umo2 < 0 && (t.lsprsd || (t.nactot <= 1 && r.ibres <= 1 && t.ilive <= 1))) t.umo2 = 0;
    t.umo = std::sqrt(std::max(0.0, t.umo2));
    const double amnuse = t.iaaft - g3.ibothr > 1 || t.lsprsd ? t.amnaft : r.amnlft + g3.amothr;
    const double bb = p.bstnuc(k);
    const double tt = p.ennuc(k) - m - p.ekfnuc(k) - bb;
    if (b > 0) {
      t.bndgen = amnuse + m - std::min(r.amnres, t.umo - tt - bb);
    } else if (b < 0) {
      t.bndgen = b * m + amnuse - r.amnres;
    } else {
      t.bndgen = amnuse + m - std::min(r.amnres + m, t.umo - tt - bb);
    }
    for (int j = g.np0 + 1; j <= g.np; ++j) amemit += mass(hix(g.kpart(j)));
    double qrcnow = m + r.amnlft + amemit + g3.amothr - r.amntar - t.amproj - geo.amcrea(s);
    g3.bndpot = qrcnow - t.qrcpre(t.npemtt(s), s);
    t.qrcpre(np1, s) = qrcnow;
    t.ekfpre = p.ekfnuc(k);
    vwell0 = p.ekfnuc(k) + g3.bndpot + t.erecmn;
    p.ennuc(k) -= vwell0;
    const double e = p.ennuc(k);
    const bool slow_class = t.iptnuc == 4 || (t.iptnuc >= 6 && t.iptnuc <= 11);
    if ((slow_class || t.lprblm) && e <= m + 0.0005) {
      double ekesob = t.lprblm ? c.umoini - amemit - m - r.amnlft - g3.amothr - t.ekinvm
                               : e - t.ekinvm - m - 0.0005;
      double x = 0;
      if (ekesob > 0.0005) {
        ekesob = t.lprblm ? std::min(ekesob, 0.02) : std::min(ekesob, m - e);
        x = 0.5 * (0.0005 + ekesob) + m - e;
      } else {
        x = m + 0.0005 - e;
      }
      const double dvwell =
          std::max(m - e + 0.0001, std::min(x, std::max(geo.avebin(s), g3.bndpot)));
      vwell0 -= dvwell;
      p.ennuc(k) = e + dvwell;
      sel.pnucl0 = p.pnucl(k);
      const double tp = p.ennuc(k) - m;
      const double pn = std::sqrt(std::max(0.0, tp * (2 * m + tp)));
      if (p.pnucl(k) > 0) {
        const double f = pn / p.pnucl(k);
        p.pxnucl(k) *= f;
        p.pynucl(k) *= f;
        p.pznucl(k) *= f;
      }
      p.pnucl(k) = pn;
      g3.bndpot -= dvwell;
      qrcnow -= dvwell;
      t.qrcpre(np1, s) = qrcnow;
      const double ekavai = c.umoini - amemit - m - r.amnlft - g3.amothr;
      t.ekinvm += std::min(0.5 * ekavai, std::max(dvwell, 0.0));
      t.ltnnou = !t.lprblm;
    }
    // The well left above the particle is measured from its own separation energy (the one its
    // energy in the well was counted from), not from the projectile's: a nucleon of the other
    // kind would otherwise leave with the difference of the two, taken from the residual's
    // excitation by the closure.
    p.ekfnuc(k) = g2.wllred * p.bstnuc(k) - g3.bndpot - t.erecmn;
  } else if (t.iptnuc != 0) {
    t.bndgen = b * m + t.amnaft - r.amnres;
    g3.bndpot = std::max(t.bndgen, 0.0);
    t.ekfpre = geo.ekfave(s);
    p.rhnucl(k, 1) = t.zztar / t.bbtar * geo.rhoave(s);
    p.rhnucl(k, 2) = (t.bbtar - t.zztar) / t.bbtar * geo.rhoave(s);
    vwell0 = g3.bndpot - g2.wllred * g3.bndnuc + t.erecmn;
    p.ennuc(k) -= vwell0;
    p.ekfnuc(k) = -vwell0;
    for (int j = g.np0 + 1; j <= g.np; ++j) amemit += mass(hix(g.kpart(j)));
  } else {
    t.lnoinm = false;
    if (q != 0 && fermi) {
      vwell0 = p.ekfnuc(k) + p.bstnuc(k);
      p.ennuc(k) -= vwell0;
      t.ekfpre = p.ekfnuc(k);
    } else {
      vwell0 = t.ekfpre = 0;
    }
    t.qrcpre(np1, s) = t.qrcpre(t.npemtt(s), s);
    g3.bndnuc = 0;
    t.bndgen = g3.bndpot = 0;
    p.ekfnuc(k) = 0;
  }
  // 9. Invariant mass left and the kinetic energy outside the well.
  if (t.iptnuc != 0) {
    t.lnoinm = m + amemit + r.amnlft + g3.amothr + t.ekinvm >= c.umoini;
    t.ltnnou = t.ltnnou && !t.lnoinm;
  }
  t.eknnuc = p.ennuc(k) - m;
  g2.ekecon = t.eknnuc - p.ekfnuc(k);
  sel.pnucl0 = p.pnucl(k);
  if (t.lsprsd || t.ltnnou) return St::Emit;
  // 11. Coulomb threshold.
  if (q >= 1) {
    const int zcurrn = t.ichtot - c.icintr - c.icnucr;
    const double zv = nucsft.zvpcou(s);
    t.ethres = zv > 0 ? zcurrn * t.vcouse / zv : 0.0;
    if (t.kpnuc == 15 && t.eknnuc > 0) t.ethres = std::min(t.ethres, 0.99 * t.eknnuc);
  } else {
    t.ethres = 0;
  }
  if (t.eknnuc > t.ethres) {
    t.lassor = t.lnoinm;
  } else {
    t.lassor = t.lprblm ? t.lnoinm : true;
  }
  t.ltrppd = false;
  return St::Track;
}

// Immediate emission of the selected particle.
St emit() {
  TesmurState& t = ts;
  Parnuc& p = parnuc;
  Nucge3& g3 = nucge3;
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  const int k = t.ikpmx;
  g3.kprin = t.kpnuc;
  g3.akprin = p.krsnce(k) > 0 ? p.amssrs(p.krsnce(k)) : sel.m;
  const double pn0 = p.pnucl(k);
  const double pn = std::sqrt(std::max(0.0, t.eknnuc * (2 * g3.akprin + t.eknnuc)));
  const int j = new_product();
  if (j == 0) return St::Resample;
  g.tki(j) = t.eknnuc;
  g.kpart(j) = code_of(t.kpnuc);
  g.plr(j) = pn;
  if (pn0 > 0) {
    g.cxr(j) = p.pxnucl(k) / pn0;
    g.cyr(j) = p.pynucl(k) / pn0;
    g.czr(j) = p.pznucl(k) / pn0;
  } else {
    raco(g.cxr(j), g.cyr(j), g.czr(j));
  }
  renorm(g.cxr(j), g.cyr(j), g.czr(j), 2e-15);
  g.cxrpol(j) = 0;
  g.agesec(j) = 0;
  g.infext(j) = 0;
  g.wei(j) = call.wee;
  fixpol(j, p.kpori);
  p.pxnucl(k) = pn * g.cxr(j);
  p.pynucl(k) = pn * g.cyr(j);
  p.pznucl(k) = pn * g.czr(j);
  p.pnucl(k) = pn;
  p.kpnucl(k) = p.krsnce(k) = 0;
  book_emitted(sel.code, t.eknnuc + g3.akprin, p.pxnucl(k), p.pynucl(k), p.pznucl(k));
  Clsccm& cl = clsccm;
  if (cl.lclscn) {
    const bool nucleon = t.iptnuc == 1;
    int m = 0;
    if (cl.l121cl) {
      m = j;
      cl.npclsc = j;
    } else if (nucleon && cl.npclsc < clsccmdim::mxclsc) {
      m = ++cl.npclsc;
    } else {
      cl.aclstk(j) = p.agenuc(k);
      cl.kp2cls(j) = -100000000;
    }
    if (m > 0 && m <= clsccmdim::mxclsc) {
      cl.kclscn(m) = j;
      cl.kpclsc(m) = t.kpnuc;
      cl.kp2cls(j) = m;
      cl.iclscn(m) = k;
      cl.jclscn(m) = 0;
      cl.aclscn(m) = p.agenuc(k);
      cl.xclscn(m) = p.xstnuc(k);
      cl.yclscn(m) = p.ystnuc(k);
      cl.zclscn(m) = p.zstnuc(k);
      cl.eclscn(m) = t.eknnuc + g3.akprin;
      cl.pxclsc(m) = p.pxnucl(k);
      cl.pyclsc(m) = p.pynucl(k);
      cl.pzclsc(m) = p.pznucl(k);
      cl.bclscn(m) = cl.wclscn(m) = 0;
      if (nucleon) clscsm(m);
      cl.aclstk(j) = cl.aclscn(m);
    }
  }
  if (t.lsprsd) {
    r.ibres = r.icres = 0;
    t.bbres = t.zzres = 0;
    r.ammres = r.amnres = 0;
  } else {
    r.ibres -= sel.b;
    r.icres -= sel.q;
    t.bbres = r.ibres;
    t.zzres = r.icres;
    residual_masses();
  }
  t.bnprev += g3.bndpot;
  ++g3.npumfn;
  return St::EndStep;
}

// ---------------------------------------------------------------------------------------------
// Tracking of the selected particle.

// Restores the selected entry from its saved copy and puts it back among the live particles.
void restore_saved() {
  TesmurState& t = ts;
  Parnuc& p = parnuc;
  const int k = t.ikpmx, v = t.npsave;
  if (v >= 1) {
    p.ennuc(k) = p.ennuc(v);
    p.ekfnuc(k) = p.ekfnuc(v);
    p.bstnuc(k) = p.bstnuc(v);
    p.isfnuc(k) = p.isfnuc(v);
    p.pnucl(k) = p.pnucl(v);
    p.pxnucl(k) = p.pxnucl(v);
    p.pynucl(k) = p.pynucl(v);
    p.pznucl(k) = p.pznucl(v);
    p.rstnuc(k) = p.rstnuc(v);
    p.xstnuc(k) = p.xstnuc(v);
    p.ystnuc(k) = p.ystnuc(v);
    p.zstnuc(k) = p.zstnuc(v);
    // Free paths of 1e30 mark a tracking that sent the particle out without interaction inside
    // (escape mode); the mark belongs to that tracking. Left on the restored entry, the next
    // tracking, which starts out of escape mode, could neither let it interact nor place it
    // again: a particle without an exit would be stepped without end.
    if (p.taufpa(k) >= 1e30 || p.freepa(k) >= 1e30) {
      p.taufpa(k) = p.taufpa(v);
      p.freepa(k) = p.freepa(v);
    }
  }
  if (p.krsnce(k) == 0) p.kpnucl(k) = t.kpnuc;
}

// Gives the selected entry the kinetic energy tk at its direction of motion.
void set_kinetic(double tk) {
  Parnuc& p = parnuc;
  const int k = ts.ikpmx;
  const double m = sel.m;
  const double pn = std::sqrt(std::max(0.0, tk * (2 * m + tk)));
  if (p.pnucl(k) > 0) {
    const double f = pn / p.pnucl(k);
    p.pxnucl(k) *= f;
    p.pynucl(k) *= f;
    p.pznucl(k) *= f;
  }
  p.pnucl(k) = pn;
  p.ennuc(k) = m + tk;
}

// A nucleon captured as an exciton.
void capture_exciton(double ennuc) {
  TesmurState& t = ts;
  Parnuc& p = parnuc;
  const int s = currpt.iptcur, k = t.ikpmx;
  if (p.nnucts(s) >= parnucdim::mxnuc) flabrt("TESMUR", "EXCITON LIST FULL (INUCTS)");
  const int n = ++p.nnucts(s);
  p.inucts(n, s) = k;
  p.rstnuc(k) = t.bndgen;
  p.ekfnuc(k) = t.ekfpre;
  p.ennuc(k) = ennuc;
  t.jnucts(s) = nucgii.nuscin(s) - nucgii.ndeust;
}

St track() {
  TesmurState& t = ts;
  Parnuc& p = parnuc;
  const int s = currpt.iptcur, k = t.ikpmx;
  const Nucge3& g3 = nucge3;
  const Nucge2& g2 = nucge2;
  const int nacpro = nuclev.nacnuc(1, s), nacneu = nuclev.nacnuc(2, s);
  if (t.lassor || t.ltrppd) {
    if (t.iptnuc == 1) {
      p.kpnucl(k) = -p.kpnucl(k);
      p.ennuc(k) -= p.ekfnuc(k);
      p.ekfnuc(k) = -1e30;
      t.nprot += sel.q;
      t.nneut += 1 - sel.q;
      t.lprcyc = false;
      ++t.ireint(s);
      return St::EndStep;
    }
    if (t.iptnuc == 0) {
      // A lepton or photon has no level to be captured on: it is sent back to the selection,
      // which must let it go in the end.
      if (++t.nresnd > kMaxResends)
        flabrt("TESMUR", "TRAPPED LEPTON OR PHOTON SENT BACK TO NWISEL 1000 TIMES");
      t.ltrppd = false;
      t.ikpnwi = k;
      return St::Nwisel;
    }
    const int kc = t.kpnuc;
    if ((kc == 13 && nacneu < 1) || (kc == 14 && nacpro < 1) || (t.iptnuc == 3 && t.nactot <= 1) ||
        (t.iptnuc != 3 && (t.nactot < 1 || (t.iptnuc >= 6 && t.iptnuc <= 11))))
      return St::NotAbsorbable;
    t.ltrppd = true;
    t.ikpnwi = k;
    return St::Nwisel;
  }
  if (t.iptnuc == 1) {
    t.ethmnm = std::max(1e-4 + g3.bndpot, std::max(0.0, 0.01 + t.ethres + g3.ethrnd));
    t.ethrei = std::max(t.ethmnm, g3.ethrnd + 0.05);
    if (g2.ekecon < t.ethmnm) {
      t.nprot += sel.q;
      t.nneut += 1 - sel.q;
      p.kpnucl(k) = -p.kpnucl(k);
      capture_exciton(g2.ekecon + sel.m - g3.bndpot + t.bndgen);
      t.lprcyc = !cospre.lnucsp || t.ireint(s) < 1;
      return St::EndStep;
    }
    t.lbchck = false;
    t.ikpnwi = t.ethrei > g2.ekecon ? -k : k;
  } else {
    t.ethmnm = t.ethrei = 0;
    t.lbchck = false;
    t.ikpnwi = k;
  }
  return St::Nwisel;
}

// The selected particle cannot be absorbed now: pushed back in the selection order, or the
// trapping thresholds raised.
St not_absorbable() {
  TesmurState& t = ts;
  const Resnuc& r = resnuc;
  const int bb = sel.b + r.ibleft, cc = sel.q + r.icleft;
  if (t.ilive <= 1 || t.ic2300 > 49 || (nucge3.npothr < 1 && (cc >= bb || cc < 1))) {
    t.ektrex += 0.01;
  } else {
    t.irefmn = std::min(t.ic2300 * (t.ic2300 - 1), 100);
    parnuc.krfnuc(t.ikpmx) += t.irefmn + 1;
  }
  return St::Select;
}

St nwisel_stage() {
  TesmurState& t = ts;
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  const Parnuc& p = parnuc;
  const int k = t.ikpmx;
  const double m = p.krsnce(k) > 0 ? p.amssrs(p.krsnce(k)) : sel.m;
  g2.pnucco = g2.ekecon > 0 ? std::sqrt(g2.ekecon * (g2.ekecon + 2 * m)) : 1e-5;
  const int kprsv = g3.kprin;
  const double amsv = g3.akprin;
  g3.kprin = t.kpnuc;
  g3.akprin = m;
  g3.bndpot += t.erecmn;
  if (clsccm.lclscn && clsccm.l121cl) clsccm.npclsc = genstk.np;
  nwisel(t.ikpnwi, t.lbchck, t.ltrppd, t.ethres);
  if (!t.ltrppd) t.nresnd = 0;
  g3.kprin = kprsv;
  g3.akprin = amsv;
  if (cmblnc.lresmp) return St::Resample;
  return t.ltrppd ? St::Trapped : St::Fate;
}

// The tracked particle came back trapped.
St trapped() {
  TesmurState& t = ts;
  const int s = currpt.iptcur;
  t.iptnuc = cls(t.kpnuc);
  const int c = t.iptnuc;
  const int nacpro = nuclev.nacnuc(1, s), nacneu = nuclev.nacnuc(2, s);
  Nucge3& g3 = nucge3;
  if (t.nactot < 1 && t.eknnuc > 5e-4 && !t.lnoinm && c != 1) {
    t.ltnnou = true;
    return St::Emit;
  }
  if (t.ilive > 1 || t.nactot > 1) {
    if (c == 3) {
      // Without an absorbing partner of its charge, or when its capture at rest found no pair
      // that the nucleons left could give, the pion is let go.  One of the latter without the
      // energy to go would be taken up and found without partner again and again: the event
      // is resampled, with a note on the error unit.
      // A pion with more than five nucleons left has no copy of its state before the step
      // (step 4 of the preparation) and cannot be sent back to the selection.  It is trapped
      // all the same when, inside its formation path, its orbit is held between two shell
      // boundaries until it turns into a ghost and is taken at rest where no nucleon that
      // absorbs it is left (a TeV negative pion in an oxygen remnant without protons): one
      // without a partner of its charge is let go with its energy; any other is resampled.
      const bool nopair = cascade::nwisel_state.lnopar;
      const bool unsaved = t.nactot > 5;
      const bool alone = (t.kpnuc == 14 && nacpro < 1) || (t.kpnuc == 13 && nacneu < 1) ||
                         (t.kpnuc == 23 && t.nactot <= 1) || nopair;
      if ((nucge2.ekecon <= 0 || nopair || unsaved) && t.eknnuc > 1e-5 && alone) {
        t.ltnnou = true;
        return St::Emit;
      }
      if (nopair) {
        rt::write_l(lunerr,
                    " *** Tesmur: no pair can absorb a pion at rest that cannot leave, the event is"
                    " resampled ***",
                    t.kpnuc);
        return St::Resample;
      }
      if (unsaved) {
        rt::write_l(lunerr,
                    " *** Tesmur: a pion trapped beside more than five nucleons has no state to go"
                    " back to, the event is resampled ***",
                    t.kpnuc, t.nactot);
        return St::Resample;
      }
      restore_saved();
      parnuc.krfnuc(t.ikpmx) += t.nactot <= 2 ? 51 : 1;
      g3.ethrnd -= t.ethmnm / 2;
      return St::Select;
    }
    if (c == 4 && t.eknnuc > 2e-4 && !t.lnoinm) {
      t.ltnnou = true;
      return St::Emit;
    }
    const int ac = std::abs(c);
    if (ac == 0 || ac == 1 || ac == 3 || ac == 4) return St::Track;
    // The last live particle of a class that the nucleus never absorbs (a hyperon), trapped
    // again and again: each retry below sets its kinetic energy under the Coulomb threshold,
    // but the well it sits in gives the energy back, and with no partner to hit it would be
    // tracked and trapped without end (a slow Sigma+ in lead).  After as many selections as the
    // pions get before their thresholds are raised, it leaves as a trapped kaon does.
    if (t.ilive < 2 && c >= 6 && c <= 11 && t.ic2300 > kMaxTrapRetries && t.eknnuc > 2e-4 &&
        !t.lnoinm) {
      t.ltnnou = true;
      return St::Emit;
    }
    restore_saved();
    ++parnuc.krfnuc(t.ikpmx);
    if (t.ilive < 2) {
      g3.ethrnd -= t.ethmnm / 2;
      set_kinetic(flrndm() * std::max(t.ethres, 0.002));
    }
    return St::Select;
  }
  restore_saved();
  ++parnuc.krfnuc(t.ikpmx);
  g3.ethrnd -= t.ethmnm / 2;
  const Parnuc& p = parnuc;
  const double told = p.ennuc(t.ikpmx) - sel.m;
  double ethext = flrndm() * std::max(t.ethres, 0.002);
  if (told > 0) ethext = std::max(ethext, told + 1e-6);
  set_kinetic(ethext);
  return St::Select;
}

// ---------------------------------------------------------------------------------------------
// Capture, escape and reflection.

St fate() {
  TesmurState& t = ts;
  Parnuc& p = parnuc;
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  const Resnuc& r = resnuc;
  const Cmblnc& c = cmblnc;
  const int s = currpt.iptcur, k = t.ikpmx;
  // 1. Transition test.
  t.rndpre = 0;
  t.prbcur = 1;
  if (t.lctfex && t.iptnuc == 1 && r.ibres > 3 && g2.bimpct > nucpot.radeff && !t.ltrppd) {
    const int nexctt = t.nprot + t.nneut + t.nhole;
    const double e = c.ettot - c.eintr - c.enucr;
    const double px = c.pxttot - c.pxnucr - c.pxintr, py = c.pyttot - c.pynucr - c.pyintr;
    const double pz = c.pzttot - c.pznucr - c.pzintr;
    const double m2 = e * e - px * px - py * py - pz * pz;
    const double u = std::max(5e-16, std::sqrt(std::max(0.0, m2)) - r.amnres);
    genstk.tvcms = u;
    const int nexeq =
        std::max(rt::nint(t.anexin), static_cast<int>(std::sqrt(2 * r.ibres * u / 0.008)) + 1);
    const Nucflg& f = nucflg;
    double sgmcur = f.sgmpre;
    if (std::fabs(f.dsgpre) > 1e-30 && nexctt > 0)
      sgmcur += f.dsgpre * f.tsgpre * (1 - std::exp(-u / nexctt / f.tsgpre));
    const double x0 = (t.anexin / t.aneqin - 1) / sgmcur;
    const double prbpin = 1 - std::exp(-x0 * x0 / 2);
    const double x1 = (double(nexctt) / nexeq - 1) / sgmcur;
    t.prbcur = prbpin > 0 ? (1 - std::exp(-x1 * x1 / 2)) / prbpin : 1.0;
    if (t.jexctf > 7) t.prbcur /= 1 - std::exp(-1 / (2 * sgmcur * sgmcur));
    const double prbcum = t.prbcur;
    t.prbcur = prbctf(g2.ekecon, prbcum);
    t.rndpre = flrndm();
    if (t.rndpre >= t.prbcur) g2.bimpct = -1;
  }
  // 2. Inside: a nucleon below its threshold is captured.
  if (g2.bimpct <= nucpot.radeff) {
    if (t.iptnuc == 1 && (t.ethrei >= g2.ekecon || t.rndpre >= t.prbcur)) {
      p.kpnucl(k) = -p.kpnucl(k);
      t.nneu0 = t.nneut;
      t.npro0 = t.nprot;
      t.nprot += sel.q;
      t.nneut += 1 - sel.q;
      p.ennuc(k) = g2.ekecon + sel.m;
      if (t.ikpnwi > 0 || (t.rndpre >= t.prbcur && t.mexctf > 1)) {
        t.lprcyc = true;
        capture_exciton(p.ennuc(k) - g3.bndpot + t.bndgen);
      } else {
        p.ekfnuc(k) = -1e30;
        ++t.ireint(s);
        if (t.ekfrei(s) < 5e-16) {
          const Nucgeo& geo = nucgeo;
          t.ekfrei(s) = (std::max(0.0, geo.ekfpro(s)) + geo.ekfimj(1, s)) / 2;
          for (int j = 1; j <= 2; ++j) t.rhorei(j, s) = (geo.rhoncj(j, 1, s) + g3.rhonct(j)) / 2;
        }
        t.lprcyc = false;
      }
      return St::EndStep;
    }
    // 3. It interacts again as the next projectile.
    t.lbimpc = false;
    g3.kprin = t.kpnuc;
    g3.akprin = p.krsnce(k) > 0 ? p.amssrs(p.krsnce(k)) : sel.m;
    t.krflin = p.krfnuc(k);
    p.kpnucl(k) = p.krsnce(k) = 0;
    if (t.eknnuc != g2.ekecon)
      g2.pnucco = t.eknnuc > 0 ? std::sqrt(t.eknnuc * (t.eknnuc + 2 * g3.akprin)) : 1e-5;
    if (p.pnucl(k) > 0) {
      g2.cximpc = p.pxnucl(k) / p.pnucl(k);
      g2.cyimpc = p.pynucl(k) / p.pnucl(k);
      g2.czimpc = p.pznucl(k) / p.pnucl(k);
    }
    p.xstnuc(k) = g2.ximptr;
    p.ystnuc(k) = g2.yimptr;
    p.zstnuc(k) = g2.zimptr;
    p.rstnuc(k) = std::fabs(g2.rimptr);
    return St::Step;
  }
  // 4. Outside.
  return t.ltrppd ? St::Reflect : St::Escape;
}

// A trapped particle is sent back inwards at the surface with a cosine-law angle.
St reflect() {
  TesmurState& t = ts;
  Parnuc& p = parnuc;
  Nucge2& g2 = nucge2;
  const Nucsfx& x = nucsfx;
  const int k = t.ikpmx;
  ++p.krfnuc(k);
  const double rc = x.rcursf > 0 ? x.rcursf : 1.0;
  const double ax = -x.xcursf / rc, ay = -x.ycursf / rc, az = -x.zcursf / rc;
  g2.cximpc = ax;
  g2.cyimpc = ay;
  g2.czimpc = az;
  const double r1 = flrndm();
  const double cth = std::sqrt(1 - r1), sth = std::sqrt(r1);
  double u = 0, v = 0, w2 = 2;
  for (int n = 0; w2 > 1; ++n) {
    if (n > 1000) flabrt("TESMUR", "REFLECTION AZIMUTH NOT FOUND");
    u = 2 * flrndm() - 1;
    v = 2 * flrndm() - 1;
    w2 = u * u + v * v;
  }
  if (w2 <= 0) {
    u = 1;
    w2 = 1;
  }
  const double cph = (u * u - v * v) / w2, sph = 2 * u * v / w2;
  const double up = cph * sth, vp = sph * sth;
  const double s0 = std::sqrt(ax * ax + ay * ay);
  double dx = 0, dy = 0, dz = 0;
  if (s0 * s0 < 2.5e-31) {
    dx = up;
    dy = vp;
    dz = az * cth;
  } else {
    dx = up * ax * az / s0 - vp * ay / s0 + ax * cth;
    dy = up * ay * az / s0 + vp * ax / s0 + ay * cth;
    dz = az * cth - s0 * up;
  }
  p.pxnucl(k) = g2.pnucco * dx;
  p.pynucl(k) = g2.pnucco * dy;
  p.pznucl(k) = g2.pnucco * dz;
  p.pnucl(k) = g2.pnucco;
  p.xstnuc(k) = x.xcursf;
  p.ystnuc(k) = x.ycursf;
  p.zstnuc(k) = x.zcursf;
  p.rstnuc(k) = x.rcursf;
  p.isfnuc(k) = nucsft.isfint - 1;
  p.ekfnuc(k) = -1e30;
  p.ennuc(k) = sel.m + g2.ekecon;
  return St::EndStep;
}

St escape() {
  TesmurState& t = ts;
  Parnuc& p = parnuc;
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  Nucge3& g3 = nucge3;
  const int k = t.ikpmx;
  // The emitted particle's own code and mass describe it in the closure.
  const int kprsv = g3.kprin;
  const double amsv = g3.akprin;
  g3.kprin = t.kpnuc;
  g3.akprin = p.krsnce(k) > 0 ? p.amssrs(p.krsnce(k)) : sel.m;
  const int ibsv = r.ibres, icsv = r.icres;
  const double amnsv = r.amnres, ammsv = r.ammres;
  r.ibres -= sel.b;
  r.icres -= sel.q;
  r.amnres = t.amnaft;
  r.ammres = t.ammaft;
  umofin(k, t.ltrppd);
  if (cmblnc.lresmp) return St::Resample;
  t.eknnuc = p.ennuc(k) - g3.akprin;
  if (t.ltrppd) {
    // The particle stays: the residual keeps it.
    r.ibres = ibsv;
    r.icres = icsv;
    r.amnres = amnsv;
    r.ammres = ammsv;
    g3.kprin = kprsv;
    g3.akprin = amsv;
    if (t.eknnuc < t.ethrei) {
      t.lassor = true;
      return St::Track;
    }
    return St::Fate;
  }
  const int j = new_product();
  if (j == 0) return St::Resample;
  g.tki(j) = t.eknnuc;
  g.plr(j) = p.pnucl(k);
  g.kpart(j) = code_of(t.kpnuc);
  const double pl = p.pnucl(k) > 0 ? p.pnucl(k) : 1.0;
  g.cxr(j) = p.pxnucl(k) / pl;
  g.cyr(j) = p.pynucl(k) / pl;
  g.czr(j) = p.pznucl(k) / pl;
  renorm(g.cxr(j), g.cyr(j), g.czr(j), 2e-15);
  g.cxrpol(j) = 0;
  g.agesec(j) = 0;
  g.infext(j) = 0;
  fixpol(j, p.kpori);
  g.wei(j) = call.wee;
  Clsccm& cl = clsccm;
  if (cl.lclscn) {
    if (t.iptnuc == 1 || cl.l121cl) {
      if (cl.npclsc >= clsccmdim::mxclsc) {
        rt::write_l(lunerr, " *** Tesmur: coalescence candidates full (CLSCCM), resampling ***");
        return St::Resample;
      }
      const int n = ++cl.npclsc;
      if ((cl.l121cl && n != g.np) || std::abs(cl.iclscn(n)) != k)
        flabrt("TESMUR", "NP/KCLSCN NONSENSE");
      cl.aclstk(g.np) = cl.aclscn(n);
      cl.kclscn(n) = g.np;
      cl.kpclsc(n) = t.kpnuc;
      cl.kp2cls(g.np) = n;
    } else {
      cl.aclstk(g.np) = cl.astkcl;
      cl.kp2cls(g.np) = -100000000;
    }
  }
  // Orbital angular momentum carried away.
  const double lx = p.ystnuc(k) * p.pznucl(k) - p.zstnuc(k) * p.pynucl(k);
  const double ly = p.zstnuc(k) * p.pxnucl(k) - p.xstnuc(k) * p.pznucl(k);
  const double lz = p.xstnuc(k) * p.pynucl(k) - p.ystnuc(k) * p.pxnucl(k);
  r.anxres -= lx;
  r.anyres -= ly;
  r.anzres -= lz;
  r.angres = std::sqrt(r.anxres * r.anxres + r.anyres * r.anyres + r.anzres * r.anzres);
  p.kpnucl(k) = p.krsnce(k) = 0;
  book_emitted(sel.code, p.ennuc(k), p.pxnucl(k), p.pynucl(k), p.pznucl(k));
  t.bbres = r.ibres;
  t.zzres = r.icres;
  t.bnprev += g3.bndpot;
  t.lprcyc = t.ireint(currpt.iptcur) < 1;
  g3.kprin = kprsv;
  g3.akprin = amsv;
  return St::EndStep;
}

// ---------------------------------------------------------------------------------------------
// End of the cascade stage.

St end_cascade() {
  TesmurState& t = ts;
  Resnuc& r = resnuc;
  const Cmblnc& c = cmblnc;
  const Genstk& g = genstk;
  Nucge3& g3 = nucge3;
  Nucge2& g2 = nucge2;
  const int s = currpt.iptcur;
  // 3. Residual from the sums.
  const int ibckc = t.ibtot - c.ibintr - c.ibnucr, icckc = t.ichtot - c.icintr - c.icnucr;
  if (ibckc != r.ibres || icckc != r.icres) {
    r.ibres = ibckc;
    r.icres = icckc;
  }
  // 4. Masses.
  const int a = r.ibres, z = r.icres;
  if (a <= 0) {
    t.bbres = t.zzres = r.anow = r.znow = r.ammres = r.amnres = 0;
  } else {
    t.bbres = r.anow = a;
    t.zzres = r.znow = z;
    residual_masses();
  }
  // 5-6.
  nucgii.nexpem(s) = g.np - g.np0;
  for (int j = 1; j <= std::min(r.igreyn, cmcycldim::mxgrey); ++j) cmcycl.npcycl(j, 1) = 0;
  for (int j = 1; j <= std::min(r.igreyp, cmcycldim::mxgrey); ++j) cmcycl.npcycl(j, 2) = 0;
  if (clsccm.lclscn && clsccm.l121cl) clsccm.npclsc = g.np;
  // 7. Closure of the pending products.
  if (g3.npumfn > 0) {
    if (a > 0 && z >= 0) {
      double eexdum = 0;
      eexlvl(a, z, g3.eexdel, g2.eexmin, eexdum);
    } else {
      g3.eexdel = g2.eexmin = 2e15;
    }
    const bool one_like = g.np == g.np0 + 1 && g.kpart(g.np) == code_of(parnuc.kpori);
    g3.eexany = one_like ? g3.eexdel : 0.0;
    double amnrsd = r.amnres;
    umfnst(0, amnrsd, t.ltrppd, 1);
    if (cmblnc.lresmp) return St::Resample;
    nucgii.nexpem(s) = g.np - g.np0;
  }
  // 8. Residual four-momentum and the way on.
  mark_collisions();
  CascadeMarks& mk = cascade_marks;
  mk.ended = true;
  mk.a = r.ibres;
  mk.z = r.icres;
  mk.nprod = g.np - g.np0;
  mk.nholes = nucgii.nhlexp(s);
  mk.ncoll = nucgii.nuscin(s);
  mk.ehole = 0;
  for (int j = 1; j <= std::min(mk.nholes, nucgiidim::mxhole); ++j) mk.ehole += nucgii.holexp(j, s);
  mk.u = -1;
  if (r.ibres > 0) {
    residual_from_sums();
    t.umo2 = (r.eres - r.ptres) * (r.eres + r.ptres);
    mk.u = std::sqrt(std::max(0.0, t.umo2)) - r.amnres;
    const double m2 = r.amnres * r.amnres;
    if (t.umo2 < 0.999999999999999 * m2) {
      t.umo = std::sqrt(std::max(0.0, t.umo2));
      if (r.amnres - t.umo > 1e-12 * (r.amnres + parnuc.ekori))
        rt::write_l(lunerr, " 2:UMO,AMNRES,IBRES,ICRES", t.umo, r.amnres, r.ibres, r.icres);
      t.npcscd = g.np;
      return St::Tail;
    }
    if (t.umo2 - m2 < 1e-8 * r.amnres || t.nprot + t.nneut >= r.ibres - 1 || r.ibres <= 2) {
      t.umo = std::sqrt(t.umo2);
      t.npcscd = g.np;
      return St::Tail;
    }
    mk.exciton = true;
    return St::Exciton;
  }
  r.eres = c.ettot - c.eintr - c.enucr;
  if (std::fabs(r.eres) > 1e-12 * c.ettot) {
    rt::write_l(lunout, " ***TESMUR: Ibres=0, Eres", r.eres);
    rt::write_l(lunerr, " ***TESMUR: Ibres=0, Eres", r.eres);
  }
  t.umo2 = 0;
  t.npcscd = g.np;
  return St::Tail;
}

// ---------------------------------------------------------------------------------------------
// Hand-over to the exciton stage.

St exciton() {
  TesmurState& t = ts;
  Nucgeo& geo = nucgeo;
  const Nucgii& h = nucgii;
  const Genstk& g = genstk;
  const Resnuc& r = resnuc;
  const int s = currpt.iptcur;
  // 1. Hole bookkeeping.
  if (t.nhole + t.ncrhl - geo.iabcou(s) != t.icycl) {
    rt::write_l(lunout, " *** KPORI, ICYCL, NHOLE, IABCOU", parnuc.kpori, t.icycl, t.nhole,
                geo.iabcou(s));
    t.icycl = t.nhole - geo.iabcou(s);
  }
  const int nptot = t.nprot + t.nneut;
  // 2. No new pair.
  if (t.lprcyc && nptot > 0 && (parnuc.nnucts(s) <= 0 || (cospre.lnucsp && t.ireint(s) <= 0))) {
    const double nh = h.nhlexp(s) > 0 ? h.nhlexp(s) : 1;
    for (int k = 1; k <= 2; ++k) geo.rhoncj(k, 1, s) = h.rhoexp(k, s) / nh;
    geo.rhoimj(1, s) = geo.rhoncj(1, 1, s) + geo.rhoncj(2, 1, s);
    geo.ekfimj(1, s) = h.ekfexp(s) / nh;
    if (t.icycl == 1) {
      cospre.lemiss = g.np > g.np0;
      if (!cospre.lemiss) t.icycl = 0;
    } else {
      cospre.lemiss = false;
      t.icycl = t.icycl - 1;
    }
    return St::Coalesce;
  }
  // 3. One more particle-hole pair.
  cospre.lemiss = false;
  ++t.nhole;
  t.npro0 = t.nprot;
  t.nneu0 = t.nneut;
  if (t.ekfrei(s) > 5e-16) {
    for (int k = 1; k <= 2; ++k) geo.rhoncj(k, 1, s) = (h.rhoexp(k, s) + t.rhorei(k, s)) / t.nhole;
    geo.ekfimj(1, s) = (h.ekfexp(s) + t.ekfrei(s)) / t.nhole;
  } else {
    const double fz = t.zztar / t.bbtar;
    geo.rhoncj(1, 1, s) = (fz * geo.rhoave(s) + h.rhoexp(1, s)) / t.nhole;
    geo.rhoncj(2, 1, s) = ((1 - fz) * geo.rhoave(s) + h.rhoexp(2, s)) / t.nhole;
    geo.ekfimj(1, s) = (h.ekfexp(s) + geo.ekfave(s)) / t.nhole;
  }
  geo.rhoimj(1, s) = geo.rhoncj(1, 1, s) + geo.rhoncj(2, 1, s);
  // 4-5. The kind of the new pair.
  const double pp = t.nprot, nn = t.nneut;
  geo.acoll(s) -= 1;
  const double zr = r.znow - pp, nr = r.anow - r.znow - nn;
  double pnprot = 0;
  if (nptot > 0) {
    const double den = pp * (zr + 3 * nr) + nn * (3 * zr + nr);
    pnprot = den > 0 ? (pp + 3 * nn) * zr / den : 0.0;
  } else {
    pnprot = r.anow > 0 ? r.znow / r.anow : 0.0;
  }
  if (flrndm() < pnprot) {
    ++t.nprot;
    geo.zcoll(s) -= 1;
  } else {
    ++t.nneut;
  }
  return St::Coalesce;
}

St direct() {
  TesmurState& t = ts;
  Nucgeo& geo = nucgeo;
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Parnuc& p = parnuc;
  Nucgii& h = nucgii;
  const int s = currpt.iptcur;
  const int kproj = call.kproj;
  // 1-2. Entry; the direct start hands the exciton stage no cycles and no emission.
  t.icycl = 0;
  cospre.lemiss = false;
  h.nexpem(s) = 0;
  if (parevt.lgdhpr) {
    t.lbchck = true;
    g2.ekecon = call.eke;
    g2.pnucco = call.pproj;
    g3.kprin = kproj;
    g3.akprin = t.amproj;
    bimsel(kproj, t.txx, t.tyy, t.tzz, t.lbchck, t.lblwbr);
  } else {
    bool lbw = false;
    bimsel(0, t.txx, t.tyy, t.tzz, false, lbw);
  }
  ndnicm.lnditp = false;
  c.llprct = nucpwi.lllact;
  // 3. Angular momentum, or the whole interaction below the barrier.
  if (parevt.lgdhpr) {
    const Lbrctr& l = lbrctr;
    r.angres = l.angmom;
    r.anxres = c.axprct = l.angmom * l.uangmo;
    r.anyres = c.ayprct = l.angmom * l.vangmo;
    r.anzres = c.azprct = l.angmom * l.wangmo;
    if (t.lblwbr) {
      whole_system_residual();
      t.umo2 = r.eres * r.eres - r.ptres2;
      t.npcscd = genstk.np;
      return St::Tail;
    }
    nucflg.lelstc = false;
    for (int k = 1; k <= 2; ++k) geo.rhoncj(k, 1, s) = 0.5 * (geo.rhoncj(k, 1, s) + g3.rhonct(k));
    geo.rhoimj(1, s) = geo.rhoncj(1, 1, s) + geo.rhoncj(2, 1, s);
    geo.ekfimj(1, s) = 0.5 * (geo.ekfimj(1, s) + std::max(geo.ekfpro(s), 0.0));
    g2.rhomem = geo.rhoimj(1, s);
    g2.ekfmem = geo.ekfimj(1, s);
  }
  // 4. The residual is target plus projectile.
  r.anow = t.bbres;
  r.znow = t.zzres;
  r.pxres = p.pxori;
  r.pyres = p.pyori;
  r.pzres = p.pzori;
  r.ptres = p.ptori;
  r.ptres2 = r.ptres * r.ptres;
  r.eres = t.amproj + call.eke + r.amntar;
  // 5-6. First configuration.
  if (parevt.lgdhpr) {
    if (kproj == 1) {
      ++t.nprot;
      ++t.npro0;
    } else if (kproj == 8) {
      ++t.nneut;
      ++t.nneu0;
    }
    geo.acoll(s) = t.bbtar - 1;
    if (geo.knucij(1, s) == 1) {
      ++t.nprot;
      geo.zcoll(s) = t.zztar - 1;
    } else {
      ++t.nneut;
      geo.zcoll(s) = t.zztar;
    }
    ++t.nhole;
    h.iprtyp = 1000 * kproj + geo.knucij(1, s);
    return St::Coalesce;
  }
  g3.kprin = kproj;
  g3.akprin = t.amproj;
  geo.acoll(s) = t.bbtar - 1;
  const double a = t.bbres, z = t.zzres;
  auto strike = [&](bool proton, int code_p, int code_n) {
    if (proton) {
      geo.knucij(1, s) = 1;
      ++t.nprot;
      geo.zcoll(s) = t.zztar - 1;
      h.iprtyp = code_p;
    } else {
      geo.knucij(1, s) = 8;
      ++t.nneut;
      geo.zcoll(s) = t.zztar;
      h.iprtyp = code_n;
    }
    ++t.nhole;
  };
  if (kproj == 1) {
    ++t.nprot;
    ++t.npro0;
    const double d = 3 * a - 2 * z;
    strike(flrndm() < (d > 0 ? z / d : 0.0), 1001, 1008);
  } else if (kproj == 8) {
    ++t.nneut;
    ++t.nneu0;
    const double d = a + 2 * z;
    strike(flrndm() < (d > 0 ? 3 * z / d : 0.0), 8001, 8008);
  } else if (kproj == 7) {
    geo.acoll(s) = t.bbtar - 2;
    geo.zcoll(s) = t.zztar - 1;
    ++t.nprot;
    ++t.npro0;
    ++t.nneut;
    ++t.nneu0;
    h.iprtyp = 7081;
    double pw = 0;
    if (flrndm() < p.ekori / (p.ekori + 0.05)) {
      t.nhole += 2;
      pw = 1.0;
    } else {
      ++t.nhole;
      ++t.ncrhl;
      pw = 0.5;
    }
    t.lexplc = false;
    g2.ekecon = g2.pnucco = call.eke;
    g2.cximpc = t.txx;
    g2.cyimpc = t.tyy;
    g2.czimpc = t.tzz;
    phanmo(1.0, pw, 1.0, pw);
    if (cmblnc.lresmp) return St::Resample;
    parevt.lgdhpr = true;
    geo.iabcou(s) = 1;
    if (phnccm.jphflg == 1) {
      const double e = p.ekori, mn = nucdat.amnucl(1);
      const double cth = std::sqrt(e / (e + 2 * mn));
      const double sth = std::sqrt((1 - cth) * (1 + cth));
      double r1 = 0, r2 = 0, w = 2;
      for (int n = 0; w > 1 || w <= 0; ++n) {
        if (n > 1000) flabrt("TESMUR", "PHOTON AZIMUTH NOT FOUND");
        r1 = 2 * flrndm() - 1;
        r2 = 2 * flrndm() - 1;
        w = r1 * r1 + r2 * r2;
      }
      const double cph = (r1 * r1 - r2 * r2) / w, sph = 2 * r1 * r2 / w;
      const double ux = sth * cph, uy = sth * sph;
      double dx = 0, dy = 0, dz = 0;
      const double st2 = 1 - t.tzz * t.tzz;
      if (st2 < 2.5e-31) {
        dx = ux;
        dy = uy;
        dz = t.tzz * cth;
      } else {
        const double st = std::sqrt(st2);
        dx = ux * t.txx * t.tzz / st - uy * t.tyy / st + t.txx * cth;
        dy = ux * t.tyy * t.tzz / st + uy * t.txx / st + t.tyy * cth;
        dz = t.tzz * cth - st * ux;
      }
      p.pxori = e * dx;
      p.pyori = e * dy;
      p.pzori = e * dz;
    }
  } else {
    flabrt("TESMUR", "KPROJ");
  }
  return St::Coalesce;
}

St coalesce() {
  TesmurState& t = ts;
  Clsccm& cl = clsccm;
  const Genstk& g = genstk;
  if (cl.lclscn) {
    if (cl.l121cl) cl.npclsc = g.np;
    cl.icycls = t.icycl;
    if (g.np - cl.nsclsc + 1 >= cl.ndclsc) {
      clscst(call.wee, true);
      if (cmblnc.lresmp) return St::Resample;
    }
  } else {
    cl.icycls = t.icycl;
  }
  t.npcscd = g.np;
  nucge3.npumfn = 0;
  nucflg.lcascd = false;
  prepre(call.wee, t.nneut, t.nprot, t.nhole, t.ncrhl, t.nneu0, t.npro0, t.icycl);
  return cmblnc.lresmp ? St::Resample : St::Tail;
}

// ---------------------------------------------------------------------------------------------
// Residual nucleus, de-excitation and the balances of the event.

St tail() {
  TesmurState& t = ts;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Genstk& g = genstk;
  Fheavy& f = fheavy;
  Parevt& pe = parevt;
  const double wee = call.wee;
  CascadeMarks& cm = cascade_marks;
  cm.tail = true;
  cm.nprod_tail = g.np - g.np0;
  cm.a_tail = r.ibres;
  cm.z_tail = r.icres;
  // 1-2. Preparation and coalescence.
  nucge3.npumfn = 0;
  Clsccm& cl = clsccm;
  if (cl.lclscn) {
    if (cl.l121cl) cl.npclsc = g.np;
    if (cl.npclsc - cl.n0clsc > 0) {
      clscst(wee, true);
      if (c.lresmp) return St::Resample;
    }
  }
  // 3. Switches back.
  pe.lgdhpr = t.lgdhsv;
  pe.lhlfix = t.lhlfsv;
  bool ldeltu = false;
  nucflg.lcascd = false;
  const int npold = g.np;
  // 4. Light fragments among the products, each handed over once.
  int kp = g.np0 + 1;
  for (int n = g.np0 + 1; n <= npold; ++n) {
    if (g.kpart(kp) == -2 || g.kpart(kp) == 0) {
      hvfrev(kp, wee);
      if (c.lresmp) return St::Resample;
    } else {
      ++kp;
    }
  }
  const int nhv4 = f.npheav; // fragments filed by the light-fragment step
  // 5-8. The residual.
  double ekr0 = 0, amresd = 0, attnum = 0;
  if (r.ibres > 1) {
    const double deltu2 = (r.eres - r.ptres) * (r.eres + r.ptres) - r.amnres * r.amnres;
    ldeltu = deltu2 < -1e-12 * r.amnres * (1 + 0.01 * parnuc.ekori);
    ekr0 = r.eres - r.amnres;
    if (pe.latmss) {
      amresd = r.ammres;
      attnum = nucdat.elbnde(r.ichtar) - nucdat.elbnde(r.icres) -
               (r.ammres - r.amnres) * ekr0 / r.ammres;
      r.eres += r.ammtar - r.amntar - (r.ichtar - r.znow) * amelct + attnum;
      r.ekres = r.eres - r.ammres;
    } else {
      amresd = r.amnres;
      attnum = 0;
      r.ekres = ekr0;
    }
    double tr = 0;
    bool recoil = true; // step 7 (the recoil energy is T), else straight to 8b
    if (r.ekres <= 0) {
      rt::write_l(lunerr, " Tesmur: negative kinetic energy for", " the residual nucleus!!",
                  r.icres, r.ibres, static_cast<float>(r.ekres));
      if (r.ekres < -0.003) return St::Resample;
      g.tvrecl = 0;
      g.tvcms = 0;
      r.ptres2 = r.pxres = r.pyres = r.pzres = r.ptres = 0;
      tr = 0;
      recoil = false;
    } else {
      r.ptres2 = r.ptres * r.ptres;
      const double m2 = (r.eres - r.ptres) * (r.eres + r.ptres);
      double amstar = 0;
      if (m2 >= amresd * amresd) {
        amstar = std::sqrt(m2);
        g.tvcms = amstar - amresd;
        tr = r.eres - amstar;
      } else if (amresd * amresd - m2 < 2e-8 * m2) {
        amstar = amresd;
        r.eres = std::sqrt(amresd * amresd + r.ptres2);
        tr = r.eres - amstar;
        g.tvcms = 0;
      } else if (m2 <= 0) {
        rt::write_l(lunerr, " Tesmur: immaginary mass for", " the residual nucleus!!", r.icres,
                    r.ibres, static_cast<float>(amstar));
        return St::Resample;
      } else {
        amstar = std::sqrt(m2);
        if (amresd - amstar < 1e-8 || !ldeltu) {
          amstar = amresd;
          g.tvcms = 0;
          g.tvrecl = r.ekres;
          r.ptres2 = (2 * amstar + r.ekres) * r.ekres;
          const double p2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
          const double f2 = p2 > 0 ? std::sqrt(r.ptres2 / p2) : 0.0;
          r.pxres *= f2;
          r.pyres *= f2;
          r.pzres *= f2;
          r.ptres = std::sqrt(r.ptres2);
          tr = r.ekres;
          recoil = false;
        } else {
          rt::write_l(lunerr, " Tesmur: negative excitation energy for", " the residual nucleus!!",
                      r.icres, r.ibres, static_cast<float>(amstar - amresd));
          if (amstar - amresd < -0.003) return St::Resample;
          amstar = amresd;
          g.tvcms = 0;
          const double pn = std::sqrt(std::max(0.0, (r.eres - amresd) * (r.eres + amresd)));
          const double f2 = r.ptres > 0 ? pn / r.ptres : 0.0;
          r.pxres *= f2;
          r.pyres *= f2;
          r.pzres *= f2;
          r.ptres *= f2;
          tr = r.eres - amresd;
        }
      }
      // 8a. Momentum of the recoil (only on the way through step 7).
      if (recoil) {
        g.tvrecl = tr;
        r.ptres2 = (2 * (amresd + g.tvcms) + tr) * tr;
        if (r.ptres2 < 2.5e-31) {
          r.ptres = std::sqrt(std::max(0.0, r.ptres2));
          raco(r.pxres, r.pyres, r.pzres);
          r.pxres *= r.ptres;
          r.pyres *= r.ptres;
          r.pzres *= r.ptres;
        } else {
          const double pn = std::sqrt(r.ptres2);
          const double f2 = r.ptres > 0 ? pn / r.ptres : 0.0;
          r.pxres *= f2;
          r.pyres *= f2;
          r.pzres *= f2;
          r.ptres = pn;
        }
      }
    }
    // 8b.
    if (tr < 0) {
      tr = 0;
      g.tvrecl = 0;
    }
    g.tv = 0;
    r.ekres = tr;
  } else if (r.ibres == 1) {
    // 6. A single nucleon left becomes a product.
    const double amnrnc = std::sqrt(std::max(0.0, (r.eres - r.ptres) * (r.eres + r.ptres)));
    const int kpn = 8 - 7 * r.icres;
    const bool ok = kpn == 1 || kpn == 8;
    const int code = ok ? kpn : 64;
    if (!ok || std::fabs(part.am(kpn) - amnrnc) > 1e-10 * r.amnres) {
      for (int u : {lunout, lunerr})
        rt::write_l(u, " *** Tesmur p/n: final inconsistency", r.icres, r.ibres, amnrnc,
                    ok ? part.am(kpn) : 0.0);
    }
    const int j = new_product();
    if (j == 0) return St::Resample;
    g.plr(j) = r.ptres;
    g.kpart(j) = part.kptoip(hix(code));
    g.tki(j) = r.eres - r.amnres;
    if (r.ptres > 0) {
      g.cxr(j) = r.pxres / r.ptres;
      g.cyr(j) = r.pyres / r.ptres;
      g.czr(j) = r.pzres / r.ptres;
    } else {
      raco(g.cxr(j), g.cyr(j), g.czr(j));
    }
    renorm(g.cxr(j), g.cyr(j), g.czr(j), 2e-15);
    g.cxrpol(j) = -2;
    g.cyrpol(j) = g.czrpol(j) = 0;
    g.agesec(j) = 0;
    g.infext(j) = 0;
    g.wei(j) = wee;
    const int q = ok ? r.icres : 0;
    r.igreyp += q;
    r.igreyn += 1 - q;
    c.eintr += r.eres;
    c.pxintr += r.pxres;
    c.pyintr += r.pyres;
    c.pzintr += r.pzres;
    c.ibintr += 1;
    c.icintr += q;
    r.ibres = r.icres = 0;
    r.ammres = r.amnres = r.eres = r.ekres = r.ptres = 0;
    ekr0 = 0;
    g.tv = g.tvcms = g.tvrecl = g.tvheav = 0;
  } else {
    ekr0 = r.ekres = r.ptres = 0;
    g.tv = g.tvcms = g.tvrecl = g.tvheav = 0;
  }
  // 9. Energy check before the de-excitation.
  t.eotest = t.eotest - c.eintr - c.enucr - ekr0 - r.amnres;
  if (std::fabs(t.eotest) > t.eteps) {
    rt::write_l(lunerr, " Tesmur: eotest failure", t.eotest);
    return St::Resample;
  }
  // 10.
  if (r.ibres == 0) return St::Done;
  // 11. Expected total of the final balance.
  const int kpori = parnuc.kpori;
  if (pe.latmss) {
    t.eotest = c.ettot + r.ammtar - r.amntar + attnum;
    if (kpori == 1) {
      t.eotest += f.amheav(2) - part.am(1);
    } else if (kpori == 8) {
      t.eotest += f.amheav(1) - part.am(8);
    } else {
      t.eotest += charge(kpori) * amelct;
    }
  } else {
    t.eotest = c.ettot;
  }
  // 12. De-excitation.
  if (pe.levprt) {
    const int npestr = g.np;
    r.ibestr = r.ibres;
    r.icestr = r.icres;
    r.tvestr = g.tvcms;
    r.anestr = r.angres;
    g.tvcms = std::max(g.tvcms, 1e-30);
    // Fragments filed by the light-fragment step stay in the list.
    evevap(wee);
    if (c.lresmp) return St::Resample;
    if (r.ibres == r.ibestr && r.icres == r.icestr && g.np == npestr && g.tvcms < 5e-16 &&
        r.tvestr >= 5e-16 * c.ettot) {
      const double pn = std::sqrt(r.ekres * (2 * r.amnres + r.ekres));
      const double p2 = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
      const double f2 = p2 > 0 ? pn / p2 : 0.0;
      r.pxres *= f2;
      r.pyres *= f2;
      r.pzres *= f2;
      r.ptres = pn;
      r.ptres2 = pn * pn;
      r.eres = r.ekres + r.amnres;
      g.tvcms = 0;
      fixkin();
      if (c.lresmp) return St::Resample;
    }
  } else {
    g.tvheav = 0;
  }
  // 13. The generic heavy-ion entry back after a nucleus projectile.
  if (!nucflg.lpnprj()) rstppr(0);
  // 14. Final balance over the products.
  int ibtot = t.ibtot, ichtot = t.ichtot;
  for (int k = g.np0 + 1; k <= g.np; ++k) {
    const int code = g.kpart(k);
    if (code == 1) {
      t.eotest -= g.tki(k) + (pe.latmss ? f.amheav(2) : part.am(1));
      ibtot -= 1;
      ichtot -= 1;
    } else if (code == 8) {
      t.eotest -= g.tki(k) + (pe.latmss ? f.amheav(1) : part.am(8));
      ibtot -= 1;
    } else {
      const int h = hix(code);
      t.eotest -= g.tki(k) + part.am(h);
      ibtot -= part.ibar(h);
      ichtot -= part.ich(h);
    }
    renorm(g.cxr(k), g.cyr(k), g.czr(k), 2e-15);
  }
  // 15. Residual and light evaporation products.
  auto mk = [&](int k) { return pe.latmss ? f.amheav(k) : f.amnhea(k); };
  const double mres = pe.latmss ? r.ammres : r.amnres;
  // The excitation the de-excitation leaves (gamma de-excitation off) is part of the energy.
  const double kept = g.tvcms;
  t.eotest -= g.tvheav + r.ievdeu * mk(3) + r.ievtri * mk(4) + r.iev3he * mk(5) + r.iev4he * mk(6) +
              mres + g.tvrecl + kept;
  ibtot -= 2 * r.ievdeu + 3 * r.ievtri + 3 * r.iev3he + 4 * r.iev4he;
  ichtot -= r.ievdeu + r.ievtri + 2 * r.iev3he + 2 * r.iev4he;
  // The light fragments de-excited among the products, with their kinetic energies.
  for (int j = 1; j <= nhv4; ++j) {
    const int k = f.kheavy(j);
    t.eotest -= f.tkheav(j) + (pe.latmss ? f.amheav(k) : f.amnhea(k));
    ibtot -= f.ibheav(k);
    ichtot -= f.icheav(k);
  }
  // 16. Heavy fragments of the residual's de-excitation.
  if (r.lrnfss || r.lfragm) {
    if (pe.lheavy) {
      for (int j = nhv4 + 1; j <= f.npheav; ++j) {
        const int k = f.kheavy(j);
        if (k <= 6) continue;
        t.eotest -= pe.latmss ? f.amheav(k) : f.amnhea(k);
        ibtot -= f.ibheav(k);
        ichtot -= f.icheav(k);
      }
    } else {
      const Higfis& hf = higfis;
      for (int j = 1; j <= hf.nfiss; ++j) {
        const int a = rt::nint(hf.atfis(j));
        if (a <= 0) continue;
        t.eotest -= 0.001 * hf.amtfis(j);
        ibtot -= a;
        ichtot -= rt::nint(hf.ztfis(j));
      }
    }
  }
  // 17. Reports; the event stands.

  if (std::fabs(t.eotest) > 1000 * t.eteps && !(pe.latmss && baryon(kpori) <= 1))
    rt::write_l(lunerr, " Tesmur failure!!, Eotest,Ammres,Amnres,Tvrecl,Ibres,Icres", t.eotest,
                r.ammres, r.amnres, g.tvrecl, r.ibres, r.icres);
  if (ibtot != r.ibres || ichtot != r.icres)
    rt::write_l(lunerr, " Tesmur failure!!, Ichtot, Icres, Ibtot, Ibres", ichtot, r.icres, ibtot,
                r.ibres);
  return St::Done;
}

// Runs the event from stage st to its end.
void run(St st) {
  Nucge3& g3 = nucge3;
  ts.nresnd = 0;
  for (long n = 0;; ++n) {
    if (n > kMaxTransitions) {
      rt::write_l(lunerr, " *** Tesmur: cascade loop bound reached, resampling ***");
      st = St::Resample;
    }
    switch (st) {
    case St::Head: st = head(); break;
    case St::Step: st = step(); break;
    case St::AfterTrack: st = after_track(); break;
    case St::EndHandler: st = end_handler(); break;
    case St::EndStep: st = end_step(); break;
    case St::Select: st = select(); break;
    case St::Prepare: st = prepare(); break;
    case St::Emit: st = emit(); break;
    case St::Track: st = track(); break;
    case St::Nwisel: st = nwisel_stage(); break;
    case St::NotAbsorbable: st = not_absorbable(); break;
    case St::Trapped: st = trapped(); break;
    case St::Fate: st = fate(); break;
    case St::Reflect: st = reflect(); break;
    case St::Escape: st = escape(); break;
    case St::EndCascade: st = end_cascade(); break;
    case St::Exciton: st = exciton(); break;
    case St::Direct: st = direct(); break;
    case St::Coalesce: st = coalesce(); break;
    case St::Tail: st = tail(); break;
    case St::NoInteraction:
      pnotin(call.kproj, call.eke, call.pproj, call.cxx, call.cyy, call.czz, call.wee);
      return;
    case St::Abandon:
      --g3.ievpre;
      if (pntrsn.lpntrs) unsrsn(0);
      return;
    case St::Resample:
      --g3.ievpre;
      cmblnc.lresmp = true;
      if (pntrsn.lpntrs) unsrsn(0);
      return;
    case St::Done:
      if (pntrsn.lpntrs) unsrsn(0);
      return;
    }
  }
}

} // namespace

void tesmur(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee) {
  call = Call{kproj, eke, pproj, cxx, cyy, czz, wee};
  run(setup());
}

void tesmur_fate(double wee) {
  call.wee = wee;
  identity(ts.ikpmx, sel.code, sel.b, sel.q, sel.m);
  run(St::Fate);
}

void tesmur_trapped(double wee) {
  call.wee = wee;
  identity(ts.ikpmx, sel.code, sel.b, sel.q, sel.m);
  run(St::Trapped);
}

void tesmur_end_of_cascade(double wee) {
  call.wee = wee;
  run(St::Select);
}

void tesmur_tail(double wee) {
  call.wee = wee;
  run(St::Tail);
}

} // namespace voran
