// Weighting of energy deposits: Birks quenching, linear energy transfer and the quality factor.
#include "scoring/quenching.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dedx/analytic_stopping.hpp"
#include "dedx/effective_charge.hpp"
#include "dedx/energy_loss.hpp"
#include "dedx/range_tables.hpp"
#include "emshower/shower_data.hpp"
#include "input/run_cards.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "records/dpdxcm.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/mgddcm.hpp"
#include "records/paprop.hpp"
#include "records/qltsav.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/trackr.hpp"
#include "records/wydswt.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "scoring/qlet_tables.hpp"

namespace voran {

namespace {

constexpr double kProtonMass = 0.93827231;      // GeV
constexpr double kAtomicMassUnit = 0.93149432;  // GeV
constexpr double kAlphaMass = 3.72738025692891; // GeV
constexpr double kDeltaHeavy = 0.00408799248;   // delta-ray limit of particles heavier than
constexpr double kTwoElectrons = 0.00102199812; // two electron masses, and the limit of lighter
constexpr double kInvalid = 1e30;               // a quality factor that could not be computed
constexpr int kAlpha = -6;
constexpr int kElectron = 3;
constexpr int kEmEnergy = 211;
constexpr int kDiagnosticUnit = 88;

bool is_recoil_call(int icall) {
  return icall == 51 || icall == 4030 || (icall >= 1001 && icall <= 1007);
}

int current_assignment() { return trackr.iprodc == 2 ? 2 : 1; }

// Rest mass and charge of particle code ij: the particle tables for -6..64, the heavy-fragment
// types for -7..-30; false for any other code.
bool mass_and_charge(int ij, double& mass, int& charge) {
  if (ij >= -6 && ij <= 64) {
    mass = paprop.am(ij);
    charge = paprop.ichrge(ij);
    return true;
  }
  if (ij <= -7 && ij >= -dimpar::kxheav) {
    mass = fheavy.amheav(-ij);
    charge = fheavy.icheav(-ij);
    return true;
  }
  return false;
}

// Kinetic energy (MeV) of the shower's particle of code ij for its stopping power.
double shower_kinetic(int ij) {
  const double t = trackr.etrack - paprop.am(ij);
  return t > 0.0 ? t * wydswt.gv2wyd : 0.0;
}

} // namespace

double fkbirk(int ij, double dedxbk, int mreg, int icall, double birkln, double birksq) {
  const int mmat = qvzmat.medqvz(mreg, current_assignment());
  if (mmat <= 2) return 0.0; // black hole or vacuum: no light
  const double rho = qvzmat.rho(mmat);
  double s = 0.0; // stopping power per unit density, GeV cm2/g
  if (dedxbk >= 0.0) {
    s = rho > 0.0 ? dedxbk / rho : 0.0;
  } else if (icall < 0) {
    // An electromagnetic deposit: the stopping power of the shower's electron or positron.
    const int ip = ij == kEmEnergy ? kElectron : ij;
    const int charge = ip >= -6 && ip <= 64 ? paprop.ichrge(ip) : 0;
    if (charge != 0) s = emdedx(charge, mreg, shower_kinetic(ip)) * wydswt.wyd2gv;
  } else if (is_recoil_call(icall)) {
    // A heavy recoil deposited on the spot: its mean stopping power over its range.
    const double e = -dedxbk;
    const double am = resnuc.ibres > 1 ? resnuc.ibres * kAtomicMassUnit : kProtonMass;
    if (resnuc.ibres <= 1 && resnuc.icres < 1) resnuc.icres = 1;
    const double p = std::sqrt((2.0 * am + e) * e);
    // A recoil without charge (a neutron cluster) slows down as a unit charge would.
    const double z2 = resnuc.icres != 0 ? double(resnuc.icres) * resnuc.icres : 1.0;
    const double range = rangex(mmat, am, p) / z2;
    if (range > 0.0 && rho > 0.0) s = e / range / rho;
  } else if ((icall >= 403 && icall <= 407) || (icall >= 608 && icall <= 612)) {
    s = 100.0;
  }
  // A negative second-order coefficient: the light stops growing beyond the stopping power at
  // the top of the parabola.
  if (birksq < -5e-16) s = std::min(s, -0.5 * birkln / birksq);
  const double den = 1.0 + birkln * s + birksq * s * s;
  return den != 0.0 ? 1.0 / den : 0.0;
}

void quenmg(int icode, int mreg, double rull, QuenchTable& dtquen) {
  if (icode >= 100) flabrt("QUENMG", "ICODE >= 100");
  const int nq = quemgd.nqemgd;
  const double wscrng = trackr.wscrng;
  if (icode >= 10) {
    int code = 0;
    switch (icode) {
    case 10:
    case 11:
    case 30:
      code = 51; // recoils
      break;
    case 12:
    case 20:
    case 21:
    case 22:
    case 50:
      code = -2; // electromagnetic deposits
      break;
    default:
      for (int j = 1; j <= nq; ++j) dtquen(1, j) = rull;
      return;
    }
    const double e = wscrng != 0.0 ? rull / wscrng : rull;
    for (int j = 1; j <= nq; ++j)
      dtquen(1, j) =
          fkbirk(trackr.jtrack, -e, mreg, code, quemgd.brkmg1(j), quemgd.brkmg2(j)) * rull;
    return;
  }
  const int jt = trackr.jtrack;
  const int code = (jt == 3 || jt == 4) ? -2 : jt < 0 ? 10131 : 131;
  const int mt = trackr.mtrack;
  if (mt < 1) flabrt("QUENMG", "MTRACK = 0");
  const int nt = trackr.ntrack;
  double length = 0.0, total = 0.0;
  for (int i = 1; i <= nt; ++i) length += trackr.ttrack(i);
  for (int i = 1; i <= mt; ++i) total += trackr.dtrack(i);
  // Ratio of the curved path to the sum of the straight segments.
  const double curv = length > 0.0 ? trackr.ctrack / length : 1.0;
  for (int i = 1; i <= nt; ++i) {
    const double seg = trackr.ttrack(i);
    double dep = trackr.dtrack(i);
    if (nt != mt) dep = length > 0.0 ? total * seg / length : 0.0;
    const double path = seg * curv;
    const double unweighted = wscrng != 0.0 ? dep / wscrng : dep;
    const double s0 = path > 0.0 ? unweighted / path : 0.0;
    for (int j = 1; j <= nq; ++j)
      dtquen(i, j) = fkbirk(jt, s0, mreg, code, quemgd.brkmg1(j), quemgd.brkmg2(j)) * dep;
  }
}

double getlet(int ij, double ekin, double pla, double tdelta, int matlet) {
  int code = ij;
  double energy = ekin;
  double scale = 1.0;
  if (ij < -6 || ij == -2) {
    // An ion: the stopping power of the alpha particle at the same velocity, scaled by the
    // square of the ratio of the effective charges.
    double mass = 0;
    int charge = 0;
    if (!mass_and_charge(ij, mass, charge) || mass <= 0.0 || charge == 0) return 0.0;
    code = kAlpha;
    energy = ekin * paprop.am(kAlpha) / mass;
    const double eta = pla / mass;
    const double zt = qvzmat.ztar(matlet);
    const double zalpha = zffctv(2, eta, zt);
    if (zalpha <= 0.0) return 0.0;
    const double r = zffctv(charge, eta, zt) / zalpha;
    scale = r * r;
  } else if (ij > 64 || paprop.ichrge(ij) == 0) {
    return 0.0; // neutral: no ionisation
  }
  const bool lncddx = dpdxcm.lncddx;
  dpdxcm.lncddx = false;
  double dedx = 0.0;
  const double ionisation = 1e-9 * dpdxcm.avionp(matlet);
  if (tdelta <= 1e-30) {
    dedx = dpdxio(code, energy, matlet, true);
  } else if (tdelta >= std::min(ionisation, 9.9e-7)) {
    dedx = dpdxre(code, energy, tdelta, matlet, true);
  } else {
    dpdxcm.lncddx = lncddx;
    flabrt("GETLET", "NONSENSE DELTA ENERGY");
  }
  dpdxcm.lncddx = lncddx;
  return -dedx * scale * 100.0;
}

double qfrlet(double dedxxx, bool lkevum, int ifqlet) {
  const double kevum = lkevum ? dedxxx : dedxxx * 100.0;
  const double gevcm = lkevum ? dedxxx * 0.01 : dedxxx;
  switch (ifqlet) {
  case 0: return yinter(gevcm, qlet_let.data(), qlet_q.data(), static_cast<int>(qlet_let.size()));
  case 1:
    if (kevum < 10.0) return 1.0;
    if (kevum < 100.0) return 0.32 * kevum - 2.2;
    return 300.0 / std::sqrt(kevum);
  default: flabrt("QFRLET", "QUALITY FACTOR NOT IMPLEMENTED");
  }
}

namespace {

// The reference material and region of the quality factor, chosen at the first call.
void choose_reference() {
  Qltsav& q = qltsav;
  q.lfirst = false;
  if (qvzmat.matqlt >= 1) {
    q.matlet = qvzmat.matqlt;
    q.mrglet = qvzmat.mrgqlt;
    return;
  }
  q.matlet = 0;
  for (int m = 1; m <= qvzmat.nmat && q.matlet == 0; ++m)
    if (chqvzm.matnam(m) == "WATER") q.matlet = m;
  if (q.matlet == 0) {
    // Without water there is no material in which the LET of the relation is defined.
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " *** No material named WATER and none chosen for the Q-LET "
                        "relationship ***");
    flabrt("QLTWEI", "NO WATER MATERIAL FOR THE Q-LET RELATIONSHIP");
  }
  rt::write_l(iounit::lunout, " *** Material n. ", q.matlet, " (", chqvzm.matnam(q.matlet),
              ") used for Q-LET relationship ***");
  q.mrglet = 0;
  for (int r = 1; r <= qvzmat.nregs && q.mrglet == 0; ++r) {
    if (qvzmat.medqvz(r, 1) != q.matlet) continue;
    double sfrhio = 0, sfrhot = 0;
    gtrhsc(r, sfrhio, sfrhot);
    if (std::fabs(sfrhot - 1.0) <= 5e-16) q.mrglet = r;
  }
  if (q.mrglet == 0) flabrt("QLTWEI", "NO SUITABLE LET REGION FOUND");
}

// Quality factor of a recoil deposited on the spot (caller codes 51 and 4030), with the mass
// and charge of the recoil for the diagnostic.
double recoil_quality(double e, int matlet, double& am) {
  const int ib = resnuc.ibres, ic = resnuc.icres;
  am = ib <= 1 ? kProtonMass : (ib == 4 && ic == 2) ? kAlphaMass : ib * kAtomicMassUnit;
  const double p = std::sqrt((2.0 * am + e) * e);
  const double eta = p / am;
  const double zt = qvzmat.ztar(matlet);
  const bool proton = std::abs(ic) <= 1;
  const double zu = proton ? 1.0 : zffctv(ic, eta, zt);
  double l = 0.0;
  if (e < 0.1 * ib) {
    if (qvzmat.icomp(matlet) <= 0) flabrt("QLTWEI", "ICOMP <= 0");
    if (dpdxcm.kwdpdx(matlet) != -1) flabrt("QLTWEI", "IZFAKE!=-1");
    if (proton) {
      l = getlet(1, e, p, kDeltaHeavy, matlet);
    } else {
      const double za = zffctv(2, eta, zt);
      const double r = za > 0.0 ? zu / za : 0.0;
      l = getlet(kAlpha, kAlphaMass / am * e, kAlphaMass * eta, kDeltaHeavy, matlet) * r * r;
    }
  } else {
    const double range = zu != 0.0 ? rangex(matlet, am, p) / (zu * zu) : 0.0;
    if (range <= 0.0) return kInvalid;
    l = e / range * 100.0;
  }
  return qfrlet(l, true, 1);
}

} // namespace

double qltwei(int ij, double econtr, int mreg, int icall) {
  if (econtr <= 0.0) return 1.0;
  if (qltsav.lfirst) choose_reference();
  const int matlet = qltsav.matlet;
  if (qvzmat.medqvz(mreg, current_assignment()) <= 2) flabrt("QLTWEI", "MMAT=<2");
  const Trackr& t = trackr;
  const double w = t.wscrng != 0.0 ? t.wscrng : 1.0;
  double q = kInvalid;
  // Mass and charge of the depositing particle, for the diagnostic of an implausible factor.
  double amij = 0;
  int izij = 0;
  bool recoil = false;
  if (t.mtrack >= 1) {
    // A deposit along a step: the LET of the particle at mid-step.
    double am = 0;
    int charge = 0;
    if (mass_and_charge(t.jtrack, am, charge)) {
      double sum = 0;
      for (int i = 1; i <= t.mtrack; ++i) sum += t.dtrack(i);
      const double tk = std::max(t.etrack - am + 0.5 * sum, 0.0);
      const double p = std::sqrt((2.0 * am + tk) * tk);
      const double limit = am > kTwoElectrons ? kDeltaHeavy : kTwoElectrons;
      q = qfrlet(getlet(t.jtrack, tk, p, limit, matlet), true, 1);
    }
  } else if (icall < 0) {
    // Electromagnetic point deposit: the shower's stopping power in the reference region.
    if (t.j0trck >= -6 && t.j0trck <= 64) {
      const int iprodc = trackr.iprodc;
      trackr.iprodc = 1;
      const double l = emdedx(paprop.ichrge(t.j0trck), qltsav.mrglet, shower_kinetic(t.j0trck)) *
                       wydswt.wyd2gv * 100.0;
      trackr.iprodc = iprodc;
      q = qfrlet(l, true, 1);
    }
  } else if (icall == 51 || icall == 4030) {
    recoil = true;
    q = recoil_quality(econtr / w, matlet, amij);
    izij = resnuc.icres;
  } else if (icall >= 1001 && icall <= 1007) {
    if (resnuc.ichtar == 1) {
      // A recoil of hydrogen: proton, deuteron or triton.
      const int code = resnuc.ibtar <= 1 ? 1 : resnuc.ibtar == 2 ? -3 : -4;
      const double am = code == 1 ? kProtonMass : paprop.am(code);
      const double e = econtr / w;
      const double p = std::sqrt((2.0 * am + e) * e);
      q = qfrlet(getlet(code, e, p, kDeltaHeavy, matlet), true, 1);
    } else if (t.ktrack >= 1 && t.ktrack <= static_cast<int>(qlet_group_q.size())) {
      q = qlet_group_q[t.ktrack - 1];
    }
  }
  if (q >= 0.95 && q < 0.999999999999999) return 1.0;
  if (q >= 0.999999999999999 && q <= 500.0) return q;
  if (!recoil) {
    int code = ij > 64 ? t.j0trck : ij;
    if (ij == kEmEnergy && t.j0trck == 7) code = kElectron;
    if (!mass_and_charge(code, amij, izij)) amij = 0, izij = 0;
  }
  rt::write_l(kDiagnosticUnit, " QLTWEI,IJ,ECONTR,KTRACK,MTRACK,ETRACK,AMIJ,IZIJ,MREG,ICALL", q, ij,
              econtr, t.ktrack, t.mtrack, t.etrack, amij, izij, mreg, icall);
  rt::write_l(kDiagnosticUnit, " J0TRCK,JTRACK", t.j0trck, t.jtrack);
  return 1.0;
}

} // namespace voran
