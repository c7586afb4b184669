#include "cascade/cascade_driver.hpp"
#include "decay/hadron_decay.hpp"
#include "hadronic/driver_models.hpp"
#include "hadronic/glauber_path.hpp"
#include "hadronic/hadron_nucleon_events.hpp"
#include "hadronic/hadron_nucleus.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/interaction_driver.hpp"
#include "hadronic/intermediate_model.hpp"
#include "ions/bme.hpp"
#include "ions/eventd.hpp"
#include "ions/precll.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "photonuclear/photon_frame.hpp"
#include "records/auxpar.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/depnuc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/finlsp.hpp"
#include "records/finpar.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include <algorithm>
#include <cmath>

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int max_attempts = 10000; // repeats of one interaction before the run stops

int nint(double x) { return static_cast<int>(std::lround(x)); }

double nuclear_mass(int a, int z) {
  int k = 0;
  return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, k);
}

void set_product(int n, int kp, double tki, double plr, double cx, double cy, double cz,
                 double we) {
  genstk.set(n, kp, tki, plr, cx, cy, cz, we);
}

int next_product() {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) flabrt("EVENTV", "GENSTK OVERFLOW");
  return ++g.np;
}

// Resets the balance of one attempt.
void reset_attempt(int ij, int ichtar, int ibtar) {
  Genstk& g = genstk;
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  g.np = g.np0;
  c.llprct = -1;
  c.axprct = c.ayprct = c.azprct = 0;
  r.angres = r.anxres = r.anyres = r.anzres = 0;
  r.ipdpm0 = g.np0 + 1;
  r.ipdpm1 = g.np0;
  fheavy.npheav = 0;
  parevt.lmlccr = parevt.ltosku = parevt.lpelmo = parevt.ltesmu = false;
  r.lrnfss = r.lfragm = false;
  c.levdif = c.lprdif = c.lschai = c.lresmp = false;
  g.tv = g.tvrecl = g.tvheav = g.tvcms = 0;
  c.euz = c.pux = c.puy = c.puz = 0;
  c.enucr = c.pxnucr = c.pynucr = c.pznucr = 0;
  c.axnucr = c.aynucr = c.aznucr = 0;
  c.eintr = c.pxintr = c.pyintr = c.pzintr = 0;
  c.axintr = c.ayintr = c.azintr = 0;
  c.efrm = c.pxfrm = c.pyfrm = c.pzfrm = 0;
  c.icu = c.ibu = c.icnucr = c.ibnucr = c.icintr = c.ibintr = 0;
  c.psea = c.tvgre0 = c.tvgrey = c.tveuz = 0;
  r.igreyp = r.igreyn = r.iother = r.ktarp = r.ktarn = 0;
  r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  r.ievapl = r.ievaph = r.ievpho = r.ievneu = r.ievpro = r.ievdeu = r.ievtri = r.iev3he = r.iev4he =
      0;
  r.ideexg = r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.anow = ibtar;
  r.znow = ichtar;
  parevt.rn1gsc = parevt.rn2gsc = -1;
  corinc.nsea = corinc.nsebdf = 0;
  depnuc.llastn = depnuc.llast1 = false;
  (void)ij;
}

void empty_residual() {
  Resnuc& r = resnuc;
  r.anow = r.znow = 0;
  r.ktarp = 1;
  r.icres = r.ibres = r.istres = r.ismres = r.ihyres = 0;
  r.eres = r.ekres = 0;
}

// The model code a projectile below the momentum threshold interacts as, and the change of the
// system's charge sum; 0 when it stays itself.
int low_energy_substitute(int kproj, int& dch) {
  dch = 0;
  switch (kproj) {
  case 7:
  case 30: return 23;
  case 17:
  case 22: return 8;
  case 20: dch = 1; return 8;
  case 21: return 1;
  case 18: return 9;
  default: break;
  }
  if (kproj > 30) {
    switch (part.kptoip(kproj)) {
    case 34: return part.iptokp(8);
    case 36:
    case 38: dch = 2; return part.iptokp(1);
    case 32:
    case 35: return part.iptokp(9);
    case 33: dch = -1; return part.iptokp(9);
    case 31: return part.iptokp(2);
    case 37:
    case 39: dch = -2; return part.iptokp(2);
    default: break;
    }
  }
  return 0;
}

struct Driver {
  int ij = 0, kproj = 0, ichtot = 0, ibtot = 0, itta = 0;
  double eke = 0, poo = 0, txi = 0, tyi = 0, tzi = 0, eteps = 0, eotest = 0;
  double bbtar = 0, zztar = 0;
  bool lchtyp = false;
  bool lxx2vp = false; // a photon frame change was pushed in this attempt
  // Projectile and target exchanged: the boost of the ion's rest frame to the laboratory.
  bool lptswp = false;
  double gamprj = 1, etapx = 0, etapy = 0, etapz = 0;
  int ichhyd = 0; // charge of the hydrogen nucleus (1 proton, 0 neutron) that hit the ion
  // The projectile an attempt starts from (the incoming one, or the nucleon of an exchange).
  double eke0 = 0, poo0 = 0, tx0 = 0, ty0 = 0, tz0 = 0;
  // A hyperon stood in for by a nucleon on a neighbouring target (hyperon_standin): the
  // target's charge and masses and the system's totals as they came in.
  bool lstand = false;
  int ichin = 0;
  double amnin = 0, ammin = 0, etin = 0, ptin[4] = {};
};

// Boosts a product of mass m (kinetic energy tk, momentum p along c) by (gam, eta).
void boost_back(const Driver& d, double m, double& tk, double& p, double& cx, double& cy,
                double& cz) {
  const double e = tk + m;
  const double q[3] = {p * cx, p * cy, p * cz};
  const double ep = d.etapx * q[0] + d.etapy * q[1] + d.etapz * q[2];
  const double h = ep / (1 + d.gamprj) + e;
  const double ee = d.gamprj * e + ep;
  const double r[3] = {q[0] + d.etapx * h, q[1] + d.etapy * h, q[2] + d.etapz * h};
  tk = std::max(ee - m, 0.0);
  p = std::sqrt((2 * m + tk) * tk);
  const double a = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  if (a > 0) {
    cx = r[0] / a;
    cy = r[1] / a;
    cz = r[2] / a;
  }
}

// After an exchange of projectile and target: the products of this interaction, and the
// residual as a new moving fragment kind, return from the ion's rest frame to the laboratory.
void exchange_back(const Driver& d, double we) {
  Genstk& g = genstk;
  Fheavy& f = fheavy;
  Resnuc& r = resnuc;
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const double m = part.am(part.iptokp(g.kpart(i)));
    boost_back(d, m, g.tki(i), g.plr(i), g.cxr(i), g.cyr(i), g.czr(i));
  }
  int nres = 0; // the residual's fragment entry
  if (r.ibres > 0) {
    int k = 6;
    for (int i = 1; i <= f.npheav; ++i) k = std::max(k, f.kheavy(i));
    ++k;
    if (f.npheav >= dimpar::mxheav) flabrt("EVENTV", "FHEAVY FULL");
    if (k > dimpar::kxheav) flabrt("EVENTV", "FHEAVY KINDS FULL");
    const int n = ++f.npheav;
    f.kheavy(n) = k;
    f.amheav(k) = r.ammres;
    f.amnhea(k) = r.amnres;
    f.ibheav(k) = r.ibres;
    f.icheav(k) = r.icres;
    f.imheav(k) = r.ismres;
    f.ihheav(k) = r.ihyres;
    for (int j = 1; j <= std::min(r.ihyres, 4); ++j) {
      f.khheav(j, k) = r.khyres(j);
      f.bhheav(j, k) = r.bhyres(j);
    }
    // An excited residual (evaporation off) moves with its excitation in its mass.
    const double mex = r.amnres + g.tvcms;
    f.tkheav(n) = r.ekres;
    f.pheavy(n) = std::sqrt((2 * mex + r.ekres) * r.ekres);
    nres = n;
    const double a = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
    f.cxheav(n) = a > 0 ? r.pxres / a : 0.0;
    f.cyheav(n) = a > 0 ? r.pyres / a : 0.0;
    f.czheav(n) = a > 0 ? r.pzres / a : 1.0;
    f.wheavy(n) = we;
    f.agheav(n) = 0;
    // The remnant now travels as that fragment: no residual nucleus stays behind, and its
    // recoil is no local deposit.
    r.ibres = r.icres = 0;
    r.ekres = 0;
    g.tv = g.tvrecl = g.tvheav = 0;
  }
  for (int i = 1; i <= f.npheav; ++i)
    boost_back(d, f.amnhea(f.kheavy(i)) + (i == nres ? g.tvcms : 0.0), f.tkheav(i), f.pheavy(i),
               f.cxheav(i), f.cyheav(i), f.czheav(i));
  // The target is the hydrogen nucleus again.
  r.ibtar = 1;
  r.ichtar = d.ichhyd;
  r.amntar = r.ammtar = part.am(8 - 7 * d.ichhyd);
}

// Lorentz transformation (gam, eta = gam * beta) of total energy e and momentum p.
void lorentz(double gam, const double eta[3], double& e, double p[3]) {
  const double ep = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
  const double h = ep / (1 + gam) + e;
  for (int k = 0; k < 3; ++k) p[k] += eta[k] * h;
  e = gam * e + ep;
}

// The system of a hyperon's nucleon stand-in, seen from the frame in which its target is at
// rest, to the frame of the incoming hyperon and its target at rest: both systems have the
// same invariant mass, and each is taken to its own centre of mass.
struct StandinFrame {
  double g1 = 1, e1[3] = {}, g2 = 1, e2[3] = {};
  explicit StandinFrame(const Driver& d) {
    const Cmblnc& c = cmblnc;
    const double u = std::sqrt((d.etin - d.ptin[0]) * (d.etin + d.ptin[0]));
    g1 = c.ettot / u;
    e1[0] = -c.pxttot / u;
    e1[1] = -c.pyttot / u;
    e1[2] = -c.pzttot / u;
    g2 = d.etin / u;
    for (int k = 0; k < 3; ++k) e2[k] = d.ptin[k + 1] / u;
  }
  void to_lab(double& e, double q[3]) const {
    lorentz(g1, e1, e, q);
    lorentz(g2, e2, e, q);
  }
  // A particle of mass m (kinetic energy tk, momentum pl along c), with the four-momentum
  // (de, dq) added in the laboratory.
  void apply(double m, double& tk, double& pl, double& cx, double& cy, double& cz, double de = 0,
             const double* dq = nullptr) const {
    double e = tk + m;
    double q[3] = {pl * cx, pl * cy, pl * cz};
    to_lab(e, q);
    e += de;
    if (dq != nullptr)
      for (int k = 0; k < 3; ++k) q[k] += dq[k];
    // Energy and momentum as transformed, so that their sums are those of the system.
    tk = e - m;
    pl = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    if (pl > 0) {
      cx = q[0] / pl;
      cy = q[1] / pl;
      cz = q[2] / pl;
    }
  }
};

// The target charge and masses and the system's totals of the incoming hyperon.
void restore_standin(Driver& d) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  r.ichtar = d.ichin;
  r.amntar = d.amnin;
  r.ammtar = d.ammin;
  d.zztar = d.ichin;
  d.itta = 8 - 7 * d.ichin;
  c.ettot = d.etin;
  c.pttot = d.ptin[0];
  c.pxttot = d.ptin[1];
  c.pyttot = d.ptin[2];
  c.pzttot = d.ptin[3];
  d.lstand = false;
}

// A hyperon or antihyperon below its momentum threshold: the low-energy models know no
// hyperon, and take the nucleon or antinucleon kn instead. The stand-in keeps the system's
// charge, baryon number and invariant mass: a change dq of the projectile's charge goes to the
// target, which becomes its isobar of charge Z - dq (a negative hyperon on a nucleus meets the
// isobar of one proton less, on hydrogen a neutron), and the stand-in moves along the hyperon
// with the energy that gives the invariant mass of the hyperon on the real target. The products
// are taken back to the laboratory by standin_back. False when no such system exists (no
// nucleon-antinucleon pair carries the charge of a positive antihyperon on hydrogen, or the
// invariant mass is below the stand-in's threshold).
bool hyperon_standin(Driver& d, int kn) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  const int a = r.ibtar;
  auto target_charge = [&](int k) { return r.ichtar - (part.ich(k) - part.ich(d.ij)); };
  auto is_target = [a](int z) { return a == 1 ? z >= 0 && z <= 1 : z >= 1 && z < a; };
  // Where the isobar does not exist (a doubly charged hyperon on hydrogen), the other nucleon of
  // the same baryon number may stand in.
  if (!is_target(target_charge(kn))) {
    const int other = kn == 1 ? 8 : kn == 8 ? 1 : kn == 2 ? 9 : kn == 9 ? 2 : 0;
    if (other == 0 || !is_target(target_charge(other))) return false;
    kn = other;
  }
  const int z = target_charge(kn);
  const double mt = a == 1 ? part.am(8 - 7 * z) : nuclear_mass(a, z);
  const double m = part.am(kn);
  const double s = (c.ettot - c.pttot) * (c.ettot + c.pttot);
  const double e = (s - m * m - mt * mt) / (2 * mt);
  if (!(e > m)) return false;
  d.lstand = true;
  d.ichin = r.ichtar;
  d.amnin = r.amntar;
  d.ammin = r.ammtar;
  d.etin = c.ettot;
  d.ptin[0] = c.pttot;
  d.ptin[1] = c.pxttot;
  d.ptin[2] = c.pyttot;
  d.ptin[3] = c.pzttot;
  r.ichtar = z;
  r.znow = z;
  r.amntar = mt;
  r.ammtar = a == 1 ? mt : amnama(mt, a, z);
  d.zztar = z;
  d.itta = 8 - 7 * z;
  d.kproj = kn;
  d.eke = e - m;
  d.poo = std::sqrt((e - m) * (e + m));
  c.ettot = e + mt;
  c.umoini = std::sqrt(s);
  c.pttot = d.poo;
  c.pxttot = d.poo * d.txi;
  c.pyttot = d.poo * d.tyi;
  c.pzttot = d.poo * d.tzi;
  d.eotest = c.ettot;
  d.lchtyp = true;
  return true;
}

// The products of a hyperon's stand-in (genstk, fheavy, the residual nucleus) to the
// laboratory frame of the hyperon, and the target and totals back to the incoming ones.
void standin_back(Driver& d) {
  const StandinFrame f(d);
  Genstk& g = genstk;
  Fheavy& fh = fheavy;
  Resnuc& r = resnuc;
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const int k = g.kpart(i);
    const double m = k >= -6 ? paprop.am(k) : fh.amnhea(-k);
    f.apply(m, g.tki(i), g.plr(i), g.cxr(i), g.cyr(i), g.czr(i));
  }
  // Excitation energy left at rest without a residual (after a fission or a break-up) travels
  // with the heaviest fragment: the motion the transformation gives it goes to that fragment.
  int jx = 0;
  double dex = 0, dqx[3] = {0, 0, 0};
  if (r.ibres <= 0 && g.tvcms > 0 && fh.npheav > 0) {
    jx = 1;
    for (int i = 2; i <= fh.npheav; ++i)
      if (fh.amnhea(fh.kheavy(i)) > fh.amnhea(fh.kheavy(jx))) jx = i;
    dex = g.tvcms;
    f.to_lab(dex, dqx);
    dex -= g.tvcms;
  }
  for (int i = 1; i <= fh.npheav; ++i)
    f.apply(fh.amnhea(fh.kheavy(i)), fh.tkheav(i), fh.pheavy(i), fh.cxheav(i), fh.cyheav(i),
            fh.czheav(i), i == jx ? dex : 0.0, i == jx ? dqx : nullptr);
  if (r.ibres > 0) {
    // The residual moves with its excitation in its mass.
    const double m = r.amnres + g.tvcms;
    double tk = r.ekres, pl = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
    double cx = 0, cy = 0, cz = 1;
    if (pl > 0) {
      cx = r.pxres / pl;
      cy = r.pyres / pl;
      cz = r.pzres / pl;
    }
    f.apply(m, tk, pl, cx, cy, cz);
    r.ekres = tk;
    g.tvrecl = tk;
    r.ptres = pl;
    r.ptres2 = pl * pl;
    r.pxres = pl * cx;
    r.pyres = pl * cy;
    r.pzres = pl * cz;
    r.eres = tk + m;
  }
  restore_standin(d);
}

// One product of the chain models (hadron-table index kh, total energy e, mass m, momentum)
// into genstk with its share of the balance; one with negative kinetic energy is dropped.
void store_chain_product(int kh, double e, double m, double px, double py, double pz, double txi,
                         double tyi, double tzi, double we) {
  Cmblnc& c = cmblnc;
  const double tk = e - m;
  if (tk < 0) return;
  const double pl = std::sqrt(px * px + py * py + pz * pz);
  const int n = next_product();
  set_product(n, part.kptoip(kh), tk, pl, pl > 0 ? px / pl : txi, pl > 0 ? py / pl : tyi,
              pl > 0 ? pz / pl : tzi, we);
  c.euz += e;
  c.pux += px;
  c.puy += py;
  c.puz += pz;
  c.icu += part.ich(kh);
  c.ibu += part.ibar(kh);
}

// A final state without residual nucleus carries the whole momentum: what the models left
// over (the last nucleons of an exhausted target are put on their mass shell from the balance
// of an earlier stage) is closed against the initial system. False: repeat the attempt.
bool close_without_residual() {
  const Genstk& g = genstk;
  const Cmblnc& c = cmblnc;
  if (resnuc.ibres > 0 || fheavy.npheav > 0) return true;
  double p[3] = {c.pxttot, c.pyttot, c.pzttot};
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    p[0] -= g.plr(i) * g.cxr(i);
    p[1] -= g.plr(i) * g.cyr(i);
    p[2] -= g.plr(i) * g.czr(i);
  }
  const double tol = 1e-12 * c.ettot;
  if (std::fabs(p[0]) <= tol && std::fabs(p[1]) <= tol && std::fabs(p[2]) <= tol) return true;
  genstk.tvcms = 0;
  fixkin();
  return !c.lresmp;
}

} // namespace

// Residual nucleus from the balance, its checks, de-excitation. False: repeat the attempt.
bool residual_stage(int ichtot, int ibtot, double zztar, double& eotest, double eteps, double we) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Genstk& g = genstk;
  const bool lp = parevt.lpelmo;
  r.pxres = c.pxttot - c.pux - c.pxnucr - c.pxintr;
  r.pyres = c.pyttot - c.puy - c.pynucr - c.pyintr;
  r.pzres = c.pzttot - c.puz - c.pznucr - c.pzintr;
  r.icres = ichtot - c.icu - c.icnucr - c.icintr;
  r.ibres = ibtot - c.ibu - c.ibnucr - c.ibintr;
  r.eres = c.ettot - c.euz - c.enucr - c.eintr;
  if (r.icres != nint(r.znow) || r.ibres != nint(r.anow)) {
    rt::write_l(lunerr, " Eventv: charge/baryon conservation",
                lp ? " failure with Pelmon" : " failure with Nucevt", nint(r.znow), r.icres,
                nint(r.anow), r.ibres);
    return false;
  }
  r.ismres = r.ihyres = 0;
  double ekin = 0;
  bool reclose = false;
  if (r.ibres < 1) {
    r.ammres = r.amnres = r.eres = r.ekres = r.ptres = 0;
    g.tv = g.tvcms = g.tvrecl = g.tvheav = 0;
  } else {
    r.amnres = nuclear_mass(r.ibres, r.icres);
    r.ammres = amnama(r.amnres, r.ibres, r.icres);
    ekin = r.eres - r.amnres;
    double mref = r.amnres;
    if (parevt.latmss) {
      r.eres += r.ammtar - r.amntar - (zztar - r.znow) * 0.00051099906;
      ekin = r.eres - r.ammres;
      mref = r.ammres;
    }
    double recoil = 0;
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    // A residual a little short of its ground-state mass is put on that mass; the energy or
    // momentum this takes is given back by closing the whole final state again.
    auto at_rest = [&] {
      reclose = true;
      r.ekres = 0;
      g.tvrecl = g.tvcms = 0;
      r.pxres = r.pyres = r.pzres = r.ptres2 = 0;
      recoil = 0;
    };
    if (ekin <= 0) {
      rt::write_l(lunerr, " Eventv: negative kinetic energy for", " the residual nucleus!!",
                  r.icres, r.ibres, static_cast<float>(ekin), lp);
      if (ekin < -0.003) return false;
      at_rest();
    } else {
      const double ms2 = r.eres * r.eres - r.ptres2;
      const double m2 = mref * mref;
      if (ms2 >= m2) {
        const double ms = std::sqrt(ms2);
        g.tvcms = ms - mref;
        recoil = r.eres - ms;
      } else if (2e-8 * ms2 > m2 - ms2) {
        g.tvcms = 0;
        recoil = ekin;
      } else if (ms2 <= 0) {
        rt::write_l(lunerr, " Eventv: immaginary mass for", " the residual nucleus!!", r.icres,
                    r.ibres, static_cast<float>(ms2));
        return false;
      } else if (mref - std::sqrt(ms2) < 1e-8) {
        g.tvcms = 0;
        recoil = ekin;
      } else {
        const double dm = std::sqrt(ms2) - mref;
        rt::write_l(lunerr, " Eventv: negative excitation energy for", " the residual nucleus!!",
                    r.icres, r.ibres, static_cast<float>(dm), lp);
        if (dm < -0.003) return false;
        g.tvcms = 0;
        recoil = r.eres - mref;
        reclose = true;
        const double s = std::sqrt((mref + r.eres) * recoil / r.ptres2);
        r.pxres *= s;
        r.pyres *= s;
        r.pzres *= s;
        r.ptres2 *= s * s;
      }
    }
    g.tv = 0;
    r.ekres = recoil;
    g.tvrecl = recoil;
  }
  // Energy check.
  eotest -= c.euz + c.enucr + c.eintr + ekin + (r.ibres >= 1 ? r.amnres : 0.0);
  if (std::fabs(eotest) > eteps) {
    rt::write_l(lunerr,
                lp ? " Eventv: eotest failure with Pelmov" : " Eventq: eotest failure with Nucevv",
                eotest);
    return false;
  }
  // The ground-state residual (at rest, or with its momentum rescaled) and the products no
  // longer add up to the initial energy and momentum: all are brought back to the initial
  // invariant mass and motion. Where the masses alone exceed that invariant mass (a lone
  // residual), nothing is moved and the residual stays as placed.
  if (reclose) {
    r.eres = r.amnres + r.ekres;
    fixkin();
    c.lresmp = false;
  }
  // De-excitation.
  if (r.ibres == 0) return true;
  if (!parevt.levprt) {
    g.tvheav = 0;
    return true;
  }
  r.ibestr = r.ibres;
  r.icestr = r.icres;
  r.tvestr = g.tvcms;
  const int np = g.np;
  r.ptres = std::sqrt(r.ptres2);
  if (c.llprct >= 0) {
    double rg = 0;
    const double f = g.tvcms / (g.tvcms + c.ekprct);
    r.anxres = c.axprct * f + 0.394654106 * flnrrn(rg);
    r.anyres = c.ayprct * f + 0.394654106 * flnrrn(rg);
    r.anzres = c.azprct * f + 0.394654106 * flnrrn(rg);
  } else {
    r.anxres = r.anyres = r.anzres = 0;
  }
  r.angres = std::sqrt(r.anxres * r.anxres + r.anyres * r.anyres + r.anzres * r.anzres);
  r.anestr = r.angres;
  fheavy.npheav = 0;
  evevap(we);
  if (c.lresmp) return false;
  if (r.ibres == r.ibestr && r.icres == r.icestr && g.np == np && g.tvcms < 5e-16 &&
      r.tvestr >= 5e-16 * c.ettot) {
    close_cold_residual();
    if (c.lresmp) return false;
  }
  return true;
}

// The products of a chain-model event into genstk with their share of the balance; a product
// without transport code is decayed in place, and a daughter still without one makes the
// attempt repeat (false).
bool store_hadpar_products(int nhad, double txi, double tyi, double tzi, double we) {
  bool ok = true;
  for (int j = 1; j <= nhad && ok; ++j) {
    const int kh = hadpar.nreh(j);
    const int kp = part.kptoip(kh);
    if (kp != 0) {
      store_chain_product(kh, hadpar.heph(j), hadpar.amh(j), hadpar.pxh(j), hadpar.pyh(j),
                          hadpar.pzh(j), txi, tyi, tzi, we);
      continue;
    }
    // A product without transport code is decayed in place; a daughter still without one
    // repeats the attempt.
    rt::write_l(lunerr, " **** Charmed particle produced in Hdhdev/Difevv", kh, hadpar.heph(j),
                hadpar.amh(j), " ****");
    Finpar& fp = finpar;
    fp.pxf(1) = hadpar.pxh(j);
    fp.pyf(1) = hadpar.pyh(j);
    fp.pzf(1) = hadpar.pzh(j);
    fp.hef(1) = hadpar.heph(j);
    fp.amf(1) = hadpar.amh(j);
    fp.nref(1) = kh;
    fp.ichf(1) = part.ich(kh);
    fp.ibarf(1) = part.ibar(kh);
    fp.noqrk(1) = 0;
    fp.ichnf(1, 1) = fp.ichnf(2, 1) = fp.ichnf(3, 1) = 0;
    int nd = 1;
    decay(nd, 3);
    for (int i = 1; i <= nd; ++i) {
      if (part.kptoip(fp.nref(i)) == 0) {
        rt::write_l(lunerr, " **** Eventv: decay product without transport code", fp.nref(i),
                    " ****");
        ok = false;
        break;
      }
    }
    for (int i = 1; i <= nd && ok; ++i)
      store_chain_product(fp.nref(i), fp.hef(i), fp.amf(i), fp.pxf(i), fp.pyf(i), fp.pzf(i), txi,
                          tyi, tzi, we);
  }
  return ok;
}

namespace {

// A photon standing in as a neutral pion: through the frame change when it is on, else with the
// kinetic energy ekpi of a pion that gives the same invariant mass; the totals follow.
void photon_to_pion(Driver& d, double ekpi) {
  Cmblnc& c = cmblnc;
  const double mpi = part.am(23);
  if (parevt.lnwv2x) {
    d.lxx2vp = true;
    double e = d.eke, p = d.poo;
    vph2xx(e, p, mpi * mpi, d.txi, d.tyi, d.tzi);
    d.eke = e - mpi;
    d.poo = p;
  } else {
    d.eke = ekpi;
    d.poo = std::sqrt((2 * mpi + d.eke) * d.eke);
  }
  c.ettot = mpi + d.eke + resnuc.amntar;
  c.pttot = d.poo;
  c.pxttot = d.poo * d.txi;
  c.pyttot = d.poo * d.tyi;
  c.pzttot = d.poo * d.tzi;
  d.kproj = 23;
  d.lchtyp = true;
}

void eventv_body(int ijij, double& pooo, double ekee, double txx, double tyy, double tzz, double we,
                 int& imat);

} // namespace

void eventv(int ijij, double& pooo, double ekee, double txx, double tyy, double tzz, double we,
            int& imat) {
  eventv_body(ijij, pooo, ekee, txx, tyy, tzz, we, imat);
  // Leaving: products of a photon's stand-in back to the photon's frame.
  if (parevt.lvp2xx) xx2vph();
}

namespace {

void eventv_body(int ijij, double& pooo, double ekee, double txx, double tyy, double tzz, double we,
                 int& imat) {
  Genstk& g = genstk;
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  const Genthr& t = genthr;
  Driver d;
  // 1. Entry and mass check.
  d.eke = ekee;
  d.poo = pooo;
  d.txi = txx;
  d.tyi = tyy;
  d.tzi = tzz;
  d.ij = part.iptokp(ijij);
  const double amij = part.am(d.ij);
  if (d.ij != 30 && ekee > 0) {
    const double mimp = 0.5 * (pooo - ekee) * (pooo + ekee) / ekee;
    const bool exempt = d.ij == 7 && parevt.levfin && parevt.lnwv2x;
    if (!exempt && std::fabs(mimp - amij) > 5e-16 * amij) {
      d.poo = std::sqrt((2 * amij + d.eke) * d.eke);
      pooo = d.poo;
    }
  }
  // 2. A target already placed by the caller: a negative muon at rest.
  bool lmumcp = false;
  bool preset = false;
  if (imat < 0) {
    if ((d.ij == 11 && d.eke < 2e-6) || d.ij == 7 || d.ij == 23 || d.ij == 30) {
      lmumcp = d.ij == 11;
      preset = true;
    }
    imat = -imat;
  }
  c.pttot = d.poo;
  c.pxttot = d.poo * d.txi;
  c.pyttot = d.poo * d.tyi;
  c.pzttot = d.poo * d.tzi;
  // 3. Target isotope.
  if (!preset) {
    r.ichtar = nint(qvzmat.ztar(imat));
    if (qvzmat.mssnum(imat) > 0) {
      r.ibtar = qvzmat.mssnum(imat);
      ncsfta.icriso(2) = qvzmat.msindx(imat);
    } else {
      const int z = r.ichtar;
      const bool tabulated = z >= 1 && z <= isotopdim::mxzisn;
      const int i1 = tabulated ? isotop.isondx(1, z) : 0;
      const int i2 = tabulated ? isotop.isondx(2, z) : 0;
      if (i1 < 1) {
        // No natural isotopes known for the element (isotope tables not loaded): the mass
        // number nearest the material's atomic weight stands for the target nucleus.
        r.ibtar = std::max(z, nint(qvzmat.amss(imat)));
      } else {
        if (i2 - i1 + 1 > 20 || i2 < i1) flabrt("EVENTV", "ISOTOPE TABLE OF THE ELEMENT");
        double sum[21] = {};
        for (int is = i1; is <= i2; ++is) {
          double sine = 0, ainl = 0;
          siginh(ijij, z, isotop.isomnm(is), d.eke, d.poo, sine, ainl);
          sum[is - i1 + 1] = sum[is - i1] + isotop.abuiso(is) * ainl;
        }
        const double x = flrndm() * sum[i2 - i1 + 1];
        int pick = i2;
        for (int is = i1; is <= i2; ++is) {
          if (sum[is - i1 + 1] > x) {
            pick = is;
            break;
          }
        }
        r.ibtar = isotop.isomnm(pick);
        ncsfta.icriso(2) = pick;
      }
    }
  }
  r.ichbln = -r.ichtar;
  // 4. Projectile with more nucleons than the target: the nucleus-nucleus chooser, or on
  // hydrogen above the cascade limit the target nucleon hits the ion in the ion's rest frame.
  if (std::abs(part.ibar(d.ij)) > r.ibtar) {
    const int itta0 = 8 - 7 * r.ichtar;
    const double amnhlp = r.ibtar == 1 ? part.am(itta0) : nuclear_mass(r.ibtar, r.ichtar);
    const double et = d.eke + amij + amnhlp;
    const double um = std::sqrt((et - c.pttot) * (et + c.pttot));
    const double ekesam = 0.5 * (um - amij - amnhlp) * (um + amij + amnhlp) / amij;
    if (r.ibtar > 1) {
      precll(ijij, d.poo, d.eke, d.txi, d.tyi, d.tzi, we, 0);
      return;
    }
    parevt.ltesmu = nucflg.lpreeq ? ekesam < t.qornct : ekesam < t.pldnct;
    if (parevt.ltesmu) {
      precll(ijij, d.poo, d.eke, d.txi, d.tyi, d.tzi, we, 0);
      return;
    }
    d.lptswp = true;
    d.ichhyd = r.ichtar;
    ncsfta.icriso(1) = ncsfta.icriso(2);
    ncsfta.icriso(2) = -1;
    r.ibtar = part.ibar(d.ij);
    r.ichtar = part.ich(d.ij);
    d.gamprj = (d.eke + amij) / amij;
    d.etapx = c.pxttot / amij;
    d.etapy = c.pyttot / amij;
    d.etapz = c.pzttot / amij;
    const double en = d.gamprj * amnhlp;
    c.pxttot = -d.etapx * amnhlp;
    c.pyttot = -d.etapy * amnhlp;
    c.pzttot = -d.etapz * amnhlp;
    c.pttot = std::sqrt(c.pxttot * c.pxttot + c.pyttot * c.pyttot + c.pzttot * c.pzttot);
    d.poo = c.pttot;
    d.txi = c.pxttot / d.poo;
    d.tyi = c.pyttot / d.poo;
    d.tzi = c.pzttot / d.poo;
    d.eke = en - amnhlp;
    d.ij = part.iptokp(itta0);
  }
  const double amp = part.am(d.ij);
  // 5. First interaction of the event.
  if (!parevt.levfin) {
    parevt.levfin = true;
    parevt.lrvkin = false;
    parevt.lvp2xx = false;
    parevt.lnwv2x = parevt.lv2xnw;
    parevt.rnswtc = flrndm();
  }
  // 6. Projectile, target and totals.
  c.ptprct = c.pttot;
  c.pxprct = c.pxttot;
  c.pyprct = c.pyttot;
  c.pzprct = c.pzttot;
  c.kpprct = d.ij;
  {
    int ib = 0, iq = 0;
    spnprt(d.ij, c.jsprct, c.ipprct, ib, iq);
  }
  c.ekprct = d.eke;
  d.ichtot = part.ich(d.ij) + r.ichtar;
  d.ibtot = part.ibar(d.ij) + r.ibtar;
  d.bbtar = r.ibtar;
  d.zztar = r.ichtar;
  d.itta = 8 - 7 * r.ichtar;
  if (r.ibtar == 1) {
    r.amntar = part.am(d.itta);
    r.ammtar = r.amntar;
  } else {
    // An ion hit by a hydrogen nucleon keeps the mass it came in with, so that the return
    // to the laboratory conserves energy exactly.
    r.amntar = d.lptswp ? amij : nuclear_mass(r.ibtar, r.ichtar);
    r.ammtar = amnama(r.amntar, r.ibtar, r.ichtar);
  }
  c.ettot = d.eke + amp + r.amntar;
  c.umoini = std::sqrt(c.ettot * c.ettot - c.pttot * c.pttot);
  // 7. Neutral kaons and pions.
  if (d.ij == 12 || d.ij == 19) d.ij = flrndm() < 0.5 ? 24 : 25;
  if (d.ij == 23 || d.ij == 26) d.ij = flrndm() < 0.5 ? 23 : 26;
  d.eteps = std::max(1e-10 * d.eke, 1e-10);
  d.kproj = d.ij;
  d.eke0 = d.eke;
  d.poo0 = d.poo;
  d.tx0 = d.txi;
  d.ty0 = d.tyi;
  d.tz0 = d.tzi;
  const double ettot0 = c.ettot, umoini0 = c.umoini;
  const double pt0[4] = {c.pttot, c.pxttot, c.pyttot, c.pzttot};
  for (int attempt = 0;; ++attempt) {
    if (attempt >= max_attempts) flabrt("EVENTV", "NO CONSISTENT FINAL STATE");
    // 8. Start of an attempt; a frame change of the failed attempt is dropped.
    if (d.lxx2vp && c.lresmp) sm12xx();
    if (d.lstand) restore_standin(d);
    reset_attempt(d.ij, r.ichtar, r.ibtar);
    d.ichtot = part.ich(d.ij) + r.ichtar;
    d.eotest = ettot0;
    // Every attempt starts from the incoming system. Besides a projectile substitution, the
    // cascade changes the totals of a particle captured at rest (its kinetic energy and momentum
    // stay behind); kept into the next attempt, the kinetic energy would be taken off twice.
    c.ettot = ettot0;
    c.umoini = umoini0;
    c.pttot = pt0[0];
    c.pxttot = pt0[1];
    c.pyttot = pt0[2];
    c.pzttot = pt0[3];
    if (d.lchtyp) {
      d.txi = d.tx0;
      d.tyi = d.ty0;
      d.tzi = d.tz0;
      d.eke = d.eke0;
      d.poo = d.poo0;
      d.kproj = d.ij;
      d.lchtyp = false;
    }
    d.lxx2vp = false;
    // 9-10. Ions.
    if (d.ij < -1) {
      const double a = std::abs(part.ibar(d.ij));
      const bool smear = t.laasmr || t.lqqsmr || t.lqbsmr;
      const double rr = smear ? flrndm() : 0.0;
      const double pthion = (t.knxiot + (t.laasmr ? (2 * rr - 1) * t.dpqmsm : 0.0)) * a;
      double qmd = t.qmdiot * a, uqmd = 1e30, bme = 1e30;
      if (t.qmmiot < 0.999999999999999 * t.qmdiot) {
        qmd = (t.qmdiot + (t.lqqsmr ? (2 * rr - 1) * t.rqmdmy : 0.0)) * a;
        if (t.bmeiot < 0.999999999999999 * t.qmmiot) {
          uqmd = (t.qmmiot + (t.lqbsmr ? (2 * rr - 1) * t.qmybme : 0.0)) * a;
          bme = t.bmeiot * a;
        } else {
          uqmd = t.qmmiot * a;
        }
      } else if (t.bmeiot < 0.999999999999999 * t.qmdiot) {
        qmd = (t.qmdiot + (t.lqbsmr ? (2 * rr - 1) * t.rqmbme : 0.0)) * a;
        bme = t.bmeiot * a;
      }
      // As in the other dispatcher: a deuteron, triton or helium-3 that the cross section lets
      // interact in the smeared band of the QMD boundary goes to the QMD generator.
      qmd = light_ion_qmd_boundary(qmd, a);
      // The dual-parton-model and QMD generators: unreached while their thresholds stay unset.
      if (d.eke > pthion || d.eke > qmd) {
        if (d.eke > pthion)
          eventd(ijij, d.poo, d.eke, d.txi, d.tyi, d.tzi, we, imat);
        else
          eveqmd(ijij, d.poo, d.eke, d.txi, d.tyi, d.tzi, we, imat);
        if (c.lresmp) continue;
        return;
      }
      if (d.eke > uqmd) flabrt("EVENTV", "UNKNOWN PROD. MODEL");
      if (d.eke > bme && d.eke < 0.14999999999999986 * a && a > 3 && a + r.ibtar > 9) {
        evebme(ijij, d.poo, d.eke, d.txi, d.tyi, d.tzi, we, imat);
        if (c.lresmp) continue;
        return;
      }
      if (d.eke < t.qvziom * a && a <= 9) {
        cmfusn(ijij, d.poo, d.eke, d.txi, d.tyi, d.tzi, we, imat);
        if (c.lresmp) continue;
        return;
      }
      const int n = next_product();
      g.np0 = n;
      set_product(n, ijij, ekee, pooo, txx, tyy, tzz, we);
      r.ichbln = 0;
      return;
    }
    // 9, 11. Hadrons above the dual-parton threshold, smeared by up to fldpsm either way. The
    // smearing number is drawn only when the energy can reach the smeared threshold: below it
    // every draw gives the same outcome.
    if (d.ij <= 30 && (!t.lknxhp || trackr.ltrack == 1)) {
      double pthnuc = t.knxhdt;
      const double lowest = t.lfdsmr ? t.knxhdt - std::abs(t.fldpsm) : t.knxhdt;
      if (t.lfdsmr && d.eke > lowest) pthnuc += (2 * flrndm() - 1) * t.fldpsm;
      if (d.eke > pthnuc) {
        // The caller's particle: after a role exchange, the incoming ion on hydrogen.
        eventd(ijij, pooo, ekee, txx, tyy, tzz, we, imat);
        if (c.lresmp) continue;
        return;
      }
    }
    // 12. Intranuclear cascade.
    if (r.ibtar > 1) {
      int k = d.ij;
      const bool lpre = nucflg.lpreeq;
      if (lpre && k == 26) k = 23;
      bool q = lmumcp;
      if (k == 7) {
        // A photon: as a neutral pion of the same invariant mass while that pion is within the
        // cascade's range; below the pion threshold the cascade takes the photon itself.
        const double mpi = part.am(23), mt = r.amntar, u = c.umoini;
        if (u > mpi + mt + 0.005 + 0.015 * parevt.rnswtc) {
          const double ekpi = 0.5 * (u - mt - mpi) * (u + mt + mpi) / mt;
          if (ekpi < t.qorpit) {
            photon_to_pion(d, ekpi);
            k = 23;
            q = true;
          }
        } else {
          q = true;
        }
      }
      if (lpre) {
        q = q || ((k == 1 || k == 8) && d.eke < t.qornct) ||
            ((k == 13 || k == 14 || k == 23) && d.eke < t.qorpit) ||
            ((k == 15 || k == 24) && d.eke < t.qorkat) ||
            ((k == 16 || k == 25) && d.eke < t.qorkbt) || ((k == 2 || k == 9) && d.eke < t.qorant);
      } else {
        q = q || ((k == 1 || k == 8) && d.eke < t.pldnct) || (k == 14 && d.eke < 2e-6);
      }
      parevt.ltesmu = q;
      if (q) {
        d.kproj = k;
        const bool lq = nucflg.lqecmp;
        const double p = (10 - d.eke) / 5;
        if (p < 1e-30)
          nucflg.lqecmp = false;
        else if (p < 0.999999999999999)
          nucflg.lqecmp = p > flrndm();
        tesmur(d.kproj, d.eke, d.poo, d.txi, d.tyi, d.tzi, we);
        nucflg.lqecmp = lq;
        if (c.lresmp) continue;
        if (d.lptswp) exchange_back(d, we);
        return;
      }
    }
    // 13. Momentum threshold.
    double pthnuc = 0;
    const int kc = part.kptoip(d.ij) >= 1 && part.kptoip(d.ij) <= 64 ? part.kptoip(d.ij) : 0;
    if (kc > 0 && t.ijnucr(kc) >= 1 && r.ibtar >= 2) {
      pthnuc = t.phaswt + (t.lhasmr ? (2 * flrndm() - 1) * t.phasmr : 0.0);
    } else {
      pthnuc = kc > 0 ? t.pthrsh(kc) : 5.0;
      if (kc > 0 && t.ijnucr(kc) > 0 && r.ibtar == 1 && t.lhnsmr)
        pthnuc += (2 * flrndm() - 1) * t.phnsmr;
    }
    // 14/16. Above the momentum threshold on nuclei: the Glauber road.
    if (d.poo >= pthnuc && r.ibtar != 1) {
      g.np = g.np0;
      parevt.lpelmo = false;
      const double amshft = d.ij == 30 ? pooo - ekee - part.am(30) + part.am(23) : 0.0;
      const GlauberEnd end = glauber_path(d.ij, d.eke, d.poo, d.txi, d.tyi, d.tzi, we, d.bbtar,
                                          d.zztar, d.ichtot, d.ibtot, amshft);
      if (end == GlauberEnd::restart) {
        c.lresmp = true;
        continue;
      }
      if (end == GlauberEnd::complete) {
        if (d.lptswp) exchange_back(d, we);
        return;
      }
      if (end == GlauberEnd::residual) {
        if (!residual_stage(d.ichtot, d.ibtot, d.zztar, d.eotest, d.eteps, we)) continue;
        if (!close_without_residual()) continue;
        if (d.lptswp) exchange_back(d, we);
        return;
      }
      // Too little momentum left after the knock-ons: the older model redoes the interaction.
    }
    // 14. Above the momentum threshold on hydrogen: two-chain event.
    if (d.poo >= pthnuc && r.ibtar == 1) {
      g.np = g.np0;
      parevt.lpelmo = false;
      r.ancoll = 1;
      const double umo = std::sqrt(c.ettot * c.ettot - c.pttot * c.pttot);
      int nhad = 0;
      cmsres.nres = cmsres.nvrres = 0;
      const double p4[4] = {0, 0, 0, part.am(d.itta)};
      hhflev(nhad, d.kproj, d.itta, c.pttot, c.ettot, c.pxttot, c.pyttot, c.pzttot, umo, 0.0, true,
             p4);
      if (c.lresmp) {
        for (int u : {lunout, lunerr})
          rt::write_l(u, " *** Eventv: something went wrong into ...evv: resample ", d.kproj,
                      d.itta, umo, c.levdif, c.lschai, " ***");
        continue;
      }
      r.ipdpm0 = g.np + 1;
      r.ipdpm1 = g.np + nhad;
      if (!store_hadpar_products(nhad, d.txi, d.tyi, d.tzi, we)) c.lresmp = true;
      if (c.lresmp) continue;
      r.ipdpm1 = g.np;
      empty_residual();
      d.eotest -= c.euz;
      if (std::fabs(d.eotest) > d.eteps)
        rt::write_l(lunerr, " Eventv: eotest failure with", " Hdhdev/Difevv", d.eotest);
      return;
    }
    // 15. Below the momentum threshold.
    r.ancoll = 1;
    d.kproj = d.ij;
    d.lchtyp = false;
    int dch = 0;
    const int kn = low_energy_substitute(d.kproj, dch);
    // A hyperon's nucleon stand-in and its target (before the older model's set-up sees them).
    if (kn != 0 && part.ibar(kn) != 0) hyperon_standin(d, kn);
    if (r.ibtar != 1) {
      corrin(d.zztar, d.bbtar, d.ij, d.poo, d.eke);
      parevt.lpelmo = true;
    }
    g.np = g.np0;
    double elab = amp + d.eke;
    if (d.lstand) {
      elab = part.am(d.kproj) + d.eke;
    } else {
      if (d.kproj == 26) {
        d.kproj = 23;
      } else if (d.kproj == 7 && parevt.lnwv2x) {
        if (elab > part.am(23)) photon_to_pion(d, 0.0);
      } else if (kn != 0) {
        const double m = part.am(kn);
        if (elab > m) {
          d.kproj = kn;
          d.poo = std::sqrt((elab - m) * (elab + m));
          d.eke = elab - m;
          c.pttot = d.poo;
          c.pxttot = d.poo * d.txi;
          c.pyttot = d.poo * d.tyi;
          c.pzttot = d.poo * d.tzi;
          d.ichtot += dch;
          d.lchtyp = true;
        }
      }
    }
    if (r.ibtar == 1) {
      g.tv = 0;
      g.np = g.np0;
      if (d.kproj == 14 && d.eke < 2e-6) {
        pmprab(d.kproj, d.eke, d.poo, d.txi, d.tyi, d.tzi, we);
        return;
      }
      if (lmumcp) {
        muprab(d.kproj, d.eke, d.poo, d.txi, d.tyi, d.tzi, we);
        return;
      }
      Hadflg& hf = hadflg;
      hf.ielflg = 1;
      hf.icxflg = hf.istflg = hf.ianflg = 0;
      parevt.ltosku = true;
      toskuv(d.kproj, d.poo, d.eke + part.am(d.kproj), d.txi, d.tyi, d.tzi, d.itta);
      hf.ielflg = hf.icxflg = -1;
      hf.istflg = hf.ianflg = 0;
      if (c.lresmp) continue;
      // A single particle back: the projectile itself leaves the target nucleon (the proton, or
      // the neutron of a hyperon's stand-in) at rest, the target nucleon leaves the projectile
      // at rest.
      if (finlsp.ih == 1 && (finlsp.ith(1) == d.kproj || finlsp.ith(1) == d.itta)) {
        if (finlsp.ih + 1 > Finlsp::fin.hi) flabrt("EVENTV", "FINLSP FULL");
        const int kr = finlsp.ith(1) == d.kproj ? d.itta : d.kproj;
        const int n = ++finlsp.ih;
        finlsp.ith(n) = kr;
        finlsp.cxh(n) = d.txi;
        finlsp.cyh(n) = d.tyi;
        finlsp.czh(n) = d.tzi;
        finlsp.plh(n) = 0;
        finlsp.elh(n) = part.am(kr);
      }
      for (int j = 1; j <= finlsp.ih; ++j) {
        const int kh = finlsp.ith(j);
        const double tk = finlsp.elh(j) - part.am(kh);
        if (tk < -5e-16) continue;
        if (tk >= 0) {
          const int n = next_product();
          set_product(n, part.kptoip(kh), tk, finlsp.plh(j), finlsp.cxh(j), finlsp.cyh(j),
                      finlsp.czh(j), we);
          c.pxnucr += finlsp.plh(j) * finlsp.cxh(j);
          c.pynucr += finlsp.plh(j) * finlsp.cyh(j);
          c.pznucr += finlsp.plh(j) * finlsp.czh(j);
        }
        c.enucr += finlsp.elh(j);
        c.icnucr += part.ich(kh);
        c.ibnucr += part.ibar(kh);
      }
      empty_residual();
      d.eotest -= c.enucr;
      if (std::fabs(d.eotest) > d.eteps) {
        rt::write_l(lunerr, " Eventv: eotest failure with Toskuv", d.eotest);
        continue;
      }
      if (d.lstand) standin_back(d);
      return;
    }
    pelmov(d.kproj, elab, d.txi, d.tyi, d.tzi, d.bbtar, d.zztar, qvzmat.rho(imat));
    if (c.lresmp) continue;
    c.tvgre0 = g.tv - c.tvgrey;
    c.tveuz = 0;
    g.tv = 0;
    for (int i = g.np0 + 1; i <= g.np; ++i) {
      const int kh = g.kpart(i);
      g.kpart(i) = part.kptoip(kh);
      g.wei(i) = we;
      g.tki(i) = std::max(g.tki(i) - part.am(kh), 0.0);
    }
    if (!residual_stage(d.ichtot, d.ibtot, d.zztar, d.eotest, d.eteps, we)) continue;
    if (!close_without_residual()) continue;
    if (d.lstand) standin_back(d);
    if (d.lptswp) exchange_back(d, we);
    return;
  }
}

} // namespace

} // namespace voran
