// Photonuclear interaction of a real or virtual photon with a nucleus: choice of the target and
// of the mechanism (giant dipole, quasi-deuteron and Delta region through the photon itself,
// vector-meson dominance through a rho0, omega or phi standing in for the photon, or a neutral
// pion where the vector-meson picture does not apply), the hadronic event of the substitute,
// and the coherent elastic scattering of the vector meson on the whole nucleus.
#include "photonuclear/photonuclear_event.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "decay/hadron_decay.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadron_nucleus.hpp"
#include "hadronic/interaction_driver.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/ampart.hpp"
#include "particles/particles.hpp"
#include "photonuclear/evaluated_emission.hpp"
#include "photonuclear/photoabsorption.hpp"
#include "photonuclear/photon_frame.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/cmblnc.hpp"
#include "records/cmphnu.hpp"
#include "records/corinc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/finpar.hpp"
#include "records/genflg.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/phnccm.hpp"
#include "records/qquark.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"
#include "user/transport_hooks.hpp"

namespace voran {
namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kAmu = 0.9312389069362119;
constexpr int kSlot = 30; // reserved hadron-table entry of the meson
constexpr int kRho0 = 33, kOmega = 35, kPhi = 96;
// Photon-meson couplings 1/(f^2/4pi) of rho0, omega, phi, their sum and the boundary after
// the omega.
constexpr double kWrho = 0.45454545454545453, kWomega = 0.04240882103477524,
                 kWphi = 0.054288816503800214;
constexpr double kWsum = 0.55124309208403, kWrhoOmega = 0.49695427558022975;
constexpr double kGeV2mb = 0.3893796584566481; // (hbar c)^2, GeV^2 mb
constexpr int kMaxMassFailures = 5;
constexpr int kMaxTrials = 100000; // bound of the sampling loops

// Saved values of the reserved entry while it stands for a meson.
struct SlotSave {
  int k1 = 0, k2 = 0, iptype = 0;
  rt::FixedString<8> aname;
  bool active = false;
};

void new_product(int kp, double tk, double pl, double cx, double cy, double cz, double w) {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) flabrt("PHNCEV", "GENSTK FULL");
  g.set(++g.np, kp, tk, pl, cx, cy, cz, w);
}

// Puts the chosen meson (mass m) into the reserved entry and the transport list.
void prepare_slot(int meson, double m, SlotSave& sv) {
  Part& p = part;
  if (!sv.active) {
    sv.k1 = p.k1(kSlot);
    sv.k2 = p.k2(kSlot);
    sv.iptype = p.iptype(kSlot);
    sv.aname = chpart.aname(kSlot);
    sv.active = true;
  }
  p.am(kSlot) = m;
  p.ga(kSlot) = p.ga(meson);
  p.ich(kSlot) = p.ich(meson);
  p.ibar(kSlot) = p.ibar(meson);
  p.k1(kSlot) = p.k1(meson);
  p.k2(kSlot) = p.k2(meson);
  chpart.aname(kSlot) = chpart.aname(meson);
  p.iptype(kSlot) = 25;
  // Quark content: u ubar or d dbar with equal chances for rho0 and omega, s sbar for phi.
  const int i = p.kptoip(kSlot);
  const int q = meson == kPhi ? 3 : (flrndm() < 0.5 ? 1 : 2);
  if (i >= 1 && i <= 64) {
    qquark.mquark(1, i) = q;
    qquark.mquark(2, i) = -q;
    qquark.mquark(3, i) = 0;
  }
  prtopp(kSlot);
}

void restore_slot(SlotSave& sv) {
  if (!sv.active) return;
  Part& p = part;
  p.am(kSlot) = p.ga(kSlot) = 0.0;
  p.ich(kSlot) = p.ibar(kSlot) = 0;
  p.k1(kSlot) = sv.k1;
  p.k2(kSlot) = sv.k2;
  p.iptype(kSlot) = sv.iptype;
  chpart.aname(kSlot) = sv.aname;
  const int i = p.kptoip(kSlot);
  if (i >= 1 && i <= 64) qquark.mquark(1, i) = qquark.mquark(2, i) = qquark.mquark(3, i) = 0;
  prtopp(kSlot);
  sv.active = false;
}

// Replaces every product that is the stand-in meson itself by its decay products (same frame,
// same weight).
void decay_stand_in(double wee) {
  Genstk& g = genstk;
  Part& p = part;
  const int code = p.kptoip(kSlot);
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    if (g.kpart(i) != code) continue;
    const double m = p.am(kSlot);
    const double e = g.tki(i) + m;
    Finpar& fp = finpar;
    fp.pxf(1) = g.plr(i) * g.cxr(i);
    fp.pyf(1) = g.plr(i) * g.cyr(i);
    fp.pzf(1) = g.plr(i) * g.czr(i);
    fp.hef(1) = e;
    fp.amf(1) = m;
    fp.nref(1) = kSlot;
    fp.ichf(1) = p.ich(kSlot);
    fp.ibarf(1) = p.ibar(kSlot);
    fp.noqrk(1) = 0;
    fp.ichnf(1, 1) = fp.ichnf(2, 1) = fp.ichnf(3, 1) = 0;
    int nd = 1;
    decay(nd, parevt.lchdcy ? 3 : 2);
    // The first decay product takes the meson's place, the others go to the end.
    for (int k = 1; k <= nd; ++k) {
      int n = i;
      if (k > 1) {
        if (g.np >= dimpar::mxp) flabrt("PHNCEV", "GENSTK FULL");
        n = ++g.np;
        g.wei(n) = wee;
        g.agesec(n) = g.agesec(i);
        g.infext(n) = 0;
      }
      const double pm =
          std::sqrt(fp.pxf(k) * fp.pxf(k) + fp.pyf(k) * fp.pyf(k) + fp.pzf(k) * fp.pzf(k));
      const double tk = fp.hef(k) - fp.amf(k);
      g.kpart(n) = p.kptoip(fp.nref(k));
      g.tki(n) = tk;
      g.plr(n) = std::sqrt(std::max(0.0, tk * (tk + 2.0 * fp.amf(k))));
      g.cxr(n) = pm > 0 ? fp.pxf(k) / pm : 0.0;
      g.cyr(n) = pm > 0 ? fp.pyf(k) / pm : 0.0;
      g.czr(n) = pm > 0 ? fp.pzf(k) / pm : 1.0;
    }
  }
}

// Hadron-nucleus (or hadron-nucleon) cross sections of a projectile of code k, kinetic energy t
// and momentum p on the target (A, Z): elastic and inelastic, mb.
void nucleus_xsec(int k, int a, int z, double t, double p, double& sel, double& sin) {
  double zl = 0.0;
  sigel(k, z, a, t, p, sel, zl);
  nizlnw(k, z, a, t, p, sin, zl);
}

// Root of x = exp(-(1 - x) / f), f <= 1, other than x = 1: the coherent fraction of the
// vector-meson interaction follows from it.
double coherent_root(double f) {
  double x;
  if (f > 5.0 / 6.0) {
    x = 1.0 - 0.5 * f * (3.0 - std::sqrt(24.0 * f - 15.0));
  } else {
    const double k = 1.0 - f * std::exp(1.0 / f);
    x = -f * (k + std::sqrt(k * k - 2.0));
  }
  for (int i = 0; i < 10; ++i) x = std::exp(-(1.0 - x) / f);
  return x;
}

int last_substitute = 0; // hadron-table code of the last stand-in (7: the photon itself)

} // namespace

int phncev_substitute() { return last_substitute; }

void bselsc(int ij, double bslope, double wee) {
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  Cmblnc& c = cmblnc;
  Part& p = part;
  r.ichbln = 0;
  r.lrnfss = r.lfragm = false;
  g.tvcms = g.tvbind = 0.0;
  const double sqs = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
  const double gam = c.ettot / sqs;
  const double eta[3] = {c.pxttot / sqs, c.pyttot / sqs, c.pzttot / sqs};
  const double m = p.am(ij), mt = r.amntar;
  const double s = sqs * sqs;
  const double et = (s + mt * mt - m * m) / (2.0 * sqs);
  const double ep = sqs - et;
  const double k = std::sqrt(std::max(0.0, (ep - m) * (ep + m)));
  // Momentum transfer from the exponential slope; 1 - cos(theta) below 2.
  double omc = 2.0;
  for (int n = 0; !(omc < 2.0); ++n) {
    if (n >= kMaxTrials) flabrt("BSELSC", "NO SCATTERING ANGLE");
    const double t = -std::log(1.0 - flrndm()) / bslope;
    omc = k > 0.0 ? t / (2.0 * k * k) : 0.0;
  }
  const double cth = 1.0 - omc;
  const double sth = std::sqrt(std::max(0.0, omc * (2.0 - omc)));
  double u = 0, v = 0, q = 2.0;
  for (int n = 0; q > 1.0 || q == 0.0; ++n) {
    if (n >= kMaxTrials) flabrt("BSELSC", "NO AZIMUTH");
    u = 2.0 * flrndm() - 1.0;
    v = 2.0 * flrndm() - 1.0;
    q = u * u + v * v;
  }
  double cph = (u * u - v * v) / q;
  const double sph = 2.0 * u * v / q;
  // Initial direction in the centre of mass (that of the total momentum).
  const double pt = c.pttot;
  double a0 = pt > 0.0 ? c.pxttot / pt : 0.0, b0 = pt > 0.0 ? c.pyttot / pt : 0.0,
         c0 = pt > 0.0 ? c.pzttot / pt : 1.0;
  double dir[3];
  if (a0 * a0 + b0 * b0 < 2.5e-31) {
    dir[0] = cph * sth;
    dir[1] = sph * sth;
    dir[2] = c0 * cth;
  } else {
    if (c0 < 0.0) cph = -cph;
    const double st = std::sqrt(a0 * a0 + b0 * b0);
    dir[0] = a0 * cth + sth * (cph * a0 * c0 - sph * b0) / st;
    dir[1] = b0 * cth + sth * (cph * b0 * c0 + sph * a0) / st;
    dir[2] = c0 * cth - sth * cph * st;
  }
  // Boost of the scattered projectile and of the recoil to the laboratory.
  const auto to_lab = [&](double e, const double* pv, double& el, double* pl) {
    const double b = eta[0] * pv[0] + eta[1] * pv[1] + eta[2] * pv[2];
    const double f = b / (gam + 1.0) + e;
    el = gam * e + b;
    for (int i = 0; i < 3; ++i) pl[i] = pv[i] + eta[i] * f;
  };
  double pc[3] = {k * dir[0], k * dir[1], k * dir[2]}, pr[3] = {-pc[0], -pc[1], -pc[2]};
  double e1, p1[3], e2, p2[3];
  to_lab(ep, pc, e1, p1);
  to_lab(et, pr, e2, p2);
  // The scattered meson decays; its products enter the list of secondaries.
  Finpar& fp = finpar;
  fp.pxf(1) = p1[0];
  fp.pyf(1) = p1[1];
  fp.pzf(1) = p1[2];
  fp.hef(1) = e1;
  fp.amf(1) = m;
  fp.nref(1) = ij;
  fp.ichf(1) = p.ich(ij);
  fp.ibarf(1) = p.ibar(ij);
  fp.noqrk(1) = 0;
  fp.ichnf(1, 1) = fp.ichnf(2, 1) = fp.ichnf(3, 1) = 0;
  int nd = 1;
  decay(nd, parevt.lchdcy ? 3 : 2);
  double esum = c.ettot, ps[3] = {c.pxttot, c.pyttot, c.pzttot};
  const auto append = [&](int kh, double e, double px, double py, double pz, double am) {
    const double pm = std::sqrt(px * px + py * py + pz * pz);
    const double tk = e - am;
    new_product(p.kptoip(kh), tk, std::sqrt(std::max(0.0, tk * (tk + 2.0 * am))),
                pm > 0 ? px / pm : 0.0, pm > 0 ? py / pm : 0.0, pm > 0 ? pz / pm : 1.0, wee);
    esum -= e;
    ps[0] -= px;
    ps[1] -= py;
    ps[2] -= pz;
  };
  for (int i = 1; i <= nd; ++i)
    append(fp.nref(i), fp.hef(i), fp.pxf(i), fp.pyf(i), fp.pzf(i), fp.amf(i));
  // Recoil.
  const double p2m = std::sqrt(p2[0] * p2[0] + p2[1] * p2[1] + p2[2] * p2[2]);
  if (r.ibtar < 2) {
    if (r.ibtar == 0 && r.ichtar == 0) flabrt("BSELSC", "STOP:BSELSC-IBTAR-ICHTAR");
    const int kn = r.ichtar == 1 ? 1 : 8;
    append(kn, e2, p2[0], p2[1], p2[2], p.am(kn));
    r.ibres = r.icres = 0;
    r.ekres = r.eres = r.ptres = r.ptres2 = r.pxres = r.pyres = r.pzres = 0.0;
    r.ichbln -= p.ich(kn);
  } else {
    const double ek = e2 - mt;
    Fheavy& fh = fheavy;
    if (parevt.lheavy && p.am(1) * ek / mt > 0.25 * thrscm.ethrij(1)) {
      int type = 7;
      for (int t = 3; t <= 6; ++t)
        if (fh.ibheav(t) == r.ibtar && fh.icheav(t) == r.ichtar) type = t;
      if (type == 7) {
        fh.amheav(7) = r.ammtar;
        fh.amnhea(7) = mt;
        fh.ibheav(7) = r.ibtar;
        fh.icheav(7) = r.ichtar;
      }
      fh.npheav = 1;
      fh.kheavy(1) = type;
      fh.tkheav(1) = ek;
      fh.pheavy(1) = std::sqrt(std::max(0.0, ek * (ek + 2.0 * fh.amnhea(type))));
      fh.cxheav(1) = p2m > 0 ? p2[0] / p2m : 0.0;
      fh.cyheav(1) = p2m > 0 ? p2[1] / p2m : 0.0;
      fh.czheav(1) = p2m > 0 ? p2[2] / p2m : 1.0;
      fh.wheavy(1) = wee;
      fh.agheav(1) = 0.0;
      g.tvheav = ek;
      r.ibres = r.icres = 0;
      r.ekres = r.eres = r.ptres = r.ptres2 = r.pxres = r.pyres = r.pzres = 0.0;
      r.ichbln -= r.ichtar;
    } else {
      r.eres = e2;
      r.ekres = ek;
      r.pxres = p2[0];
      r.pyres = p2[1];
      r.pzres = p2[2];
      r.ptres = p2m;
      r.ptres2 = p2m * p2m;
      r.amnres = mt;
      r.ammres = r.ammtar;
      g.tvrecl = ek;
      r.ibres = r.ibtar;
      r.icres = r.ichtar;
    }
    esum -= e2;
    for (int i = 0; i < 3; ++i) ps[i] -= p2[i];
  }
  const double lim = 1e-12 * c.ettot;
  if (std::fabs(esum) > lim || std::fabs(ps[0]) > lim || std::fabs(ps[1]) > lim ||
      std::fabs(ps[2]) > lim)
    rt::write_l(lunerr, " *** Bselsc failure: ", esum, ps[0], ps[1], ps[2]);
}

void phncev(int kproj, double pnphnc, double enphnc, double txi, double tyi, double tzi,
            double txipol, double tyipol, double tzipol, double wee, int& imat) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Parevt& pe = parevt;
  Part& p = part;
  Phnccm& ph = phnccm;
  // 1. Only photons; clear the bookkeeping of the residual.
  if (kproj != 7) flabrt("PHNCEV", "STOP:PHNCEV-NOT-A-PHOTON");
  last_substitute = 0;
  r.igreyp = r.igreyn = r.iother = r.ktarp = r.ktarn = 0;
  r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  r.ievapl = r.ievaph = r.ievpho = r.ievneu = r.ievpro = r.ievdeu = r.ievtri = r.iev3he = r.iev4he =
      0;
  r.ideexg = r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.ekres = r.pxres = r.pyres = r.pzres = 0.0;
  r.lrnfss = r.lfragm = false;
  fheavy.npheav = 0;
  c.levdif = c.lschai = false;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = g.tvbind = 0.0;
  pe.ltosku = pe.lpelmo = pe.ltesmu = false;
  g.np = g.np0;
  // 2. Target and cross section.
  if (imat < 0) imat = -imat;
  double sigma;
  if (imat > 1000000000) {
    imat %= 1000000000;
    sigma = ph.sgamtt;
  } else {
    pphcho(enphnc, imat, sigma, true);
  }
  // 3. No interaction possible.
  if (sigma < 5e-16) {
    if (0.999999999999999 * pnphnc > enphnc) {
      rt::write_l(lunout, " ^^^ENPHNC,PNPHNC,IMAT", enphnc, pnphnc, imat);
      flabrt("PHNCEV", "STOP:PHNCEV-VIRTUAL-PHOT-REJEC-INT");
    }
    new_product(7, enphnc, enphnc, txi, tyi, tzi, wee);
    g.cxrpol(g.np) = txipol;
    g.cyrpol(g.np) = tyipol;
    g.czrpol(g.np) = tzipol;
    g.np0 = g.np;
    return;
  }
  // 4. Target masses.
  const int a = r.ibtar, z = r.ichtar;
  if (a >= 2) {
    int k = 0;
    r.amntar = a * kAmu + 0.001 * exmsaz(a, z, true, k);
    r.ammtar = amnama(r.amntar, a, z);
  } else if (a == 1 && z == 1) {
    r.amntar = p.am(1);
    r.ammtar = fheavy.amheav(2);
  } else if (a == 1 && z == 0) {
    r.amntar = p.am(8);
    r.ammtar = fheavy.amheav(1);
  } else {
    flabrt("PHNCEV", "STOP:PHNCEV-NN-NZ-??");
  }
  // 5. Flags of the interaction.
  if (!pe.levfin) {
    pe.levfin = true;
    pe.lrvkin = false;
    pe.lvp2xx = false;
    pe.lnwv2x = pe.lv2xnw;
    pe.rnswtc = flrndm();
  }
  // 6. Kinematics: invariant mass and the equivalent real-photon energy.
  const double mt = r.amntar;
  const double s = (enphnc + mt) * (enphnc + mt) - pnphnc * pnphnc;
  const double sqs = std::sqrt(s);
  const double eeq = (s - mt * mt) / (2.0 * mt);
  const double stot = ph.squade + ph.sgdrtt + ph.sgdelt + ph.sgamhg;
  const double rh = stot > 0.0 ? ph.sgamhg / stot : 0.0;
  // 7. Mechanism.
  double rn = flrndm();
  int ij = 7;
  double ekin = enphnc, pmom = enphnc;
  double tx = txi, ty = tyi, tz = tzi;
  SlotSave sv;
  const Cmphnu& cm = cmphnu;
  bool high = rn < rh;
  bool vector_meson = false;
  if (high) {
    rn /= rh;
    const double mpi = p.am(23), mp = p.am(1), mn = p.am(8), mk = p.am(15);
    const int nn = a - z;
    // Effective pion kinematics on proton and neutron.
    const double q2 = enphnc * enphnc - pnphnc * pnphnc;
    const double sp = mp * mp + q2 + 2.0 * mp * enphnc, sn = mn * mn + q2 + 2.0 * mn * enphnc;
    const double epp = std::max((sp - mpi * mpi - mp * mp) / (2.0 * mp), mpi + 0.025);
    const double epn = std::max((sn - mpi * mpi - mn * mn) / (2.0 * mn), mpi + 0.025);
    const double ppp = std::sqrt((epp - mpi) * (epp + mpi)),
                 ppn = std::sqrt((epn - mpi) * (epn + mpi));
    double stp = 0, sep = 0, stn = 0, sen = 0;
    double srel = 0, srin = 0, srt = 0;
    int failures = 0;
    bool phi_done = false;
    double sphit = 0, sphiel = 0, sphiin = 0, sphitp = 0, sphiip = 0, sphitn = 0, sphiin_n = 0;
    bool xs_done = false;
    while (eeq > 3.5 && failures < kMaxMassFailures) {
      if (!xs_done) {
        xs_done = true;
        if (z >= 1) {
          stp = shptot(23, ppp);
          sep = shpela(23, ppp);
        }
        if (nn >= 1) {
          stn = shntot(23, ppn);
          sen = shnela(23, ppn);
        }
        if (a >= 2) {
          nucleus_xsec(23, a, z, epp - mpi, ppp, srel, srin);
          srt = srel + srin;
        } else if (z == 0) {
          srel = sen;
          srin = stn - sen;
          srt = stn;
        } else {
          srel = sep;
          srin = stp - sep;
          srt = stp;
        }
      }
      // The meson, by the photon-meson couplings; the phi needs energy and passes the ratio
      // of its cross section to the rho's.
      int meson = 0;
      for (int trial = 0; meson == 0; ++trial) {
        if (trial >= kMaxTrials) flabrt("PHNCEV", "NO VECTOR MESON CHOSEN");
        rn *= kWsum;
        if (rn < kWrho) {
          meson = kRho0;
          rn /= kWrho;
        } else if (rn < kWrhoOmega) {
          meson = kOmega;
          rn = (rn - kWrho) / kWomega;
        } else {
          rn = (rn - kWrhoOmega) / kWphi;
          const double thr = 2.0 * mk + mp + mn + 0.1;
          if (eeq < 4.0 || thr * thr > sp + sn) continue;
          if (!phi_done) {
            phi_done = true;
            // Additive quark model: phi-N = K+N + K-N - pi N.
            const double ekp = (sp - mk * mk - mp * mp) / (2.0 * mp);
            const double ekn = (sn - mk * mk - mn * mn) / (2.0 * mn);
            const double pkp = ekp > mk ? std::sqrt((ekp - mk) * (ekp + mk)) : 0.0;
            const double pkn = ekn > mk ? std::sqrt((ekn - mk) * (ekn + mk)) : 0.0;
            double sepp = 0, sepn = 0;
            if (z >= 1) {
              sphitp = shptot(15, pkp) + shptot(16, pkp) - stp;
              sepp = shpela(15, pkp) + shpela(16, pkp) - sep;
              sphiip = sphitp - sepp;
            }
            if (nn >= 1) {
              sphitn = shntot(15, pkn) + shntot(16, pkn) - stn;
              sepn = shnela(15, pkn) + shnela(16, pkn) - sen;
              sphiin_n = sphitn - sepn;
            }
            if (a >= 2) {
              double e15 = 0, i15 = 0, e16 = 0, i16 = 0;
              nucleus_xsec(15, a, z, ekp - mk, pkp, e15, i15);
              nucleus_xsec(16, a, z, ekp - mk, pkp, e16, i16);
              sphit = e15 + e16 - srel + i15 + i16 - srin;
              const double den = nn * sphitn + z * sphitp;
              sphiel = den > 0.0 ? sphit * (nn * sepn + z * sepp) / den : 0.0;
              sphiin = sphit - sphiel;
            } else if (z == 0) {
              sphit = sphitn;
              sphiel = sepn;
              sphiin = sphitn - sepn;
            } else {
              sphit = sphitp;
              sphiel = sepp;
              sphiin = sphitp - sepp;
            }
            if (!(sphit > 0.0)) sphit = sphiel = sphiin = 0.0;
            if (!(sphitp > 0.0)) sphitp = sphiip = 0.0;
            if (!(sphitn > 0.0)) sphitn = sphiin_n = 0.0;
          }
          const double f = srt > 0.0 ? std::min(1.0, sphit / srt) : 0.0;
          if (rn < f) {
            meson = kPhi;
            rn = f > 0.0 ? rn / f : 0.0;
          } else {
            rn = (rn - f) / (1.0 - f);
          }
        }
      }
      const double m = ampart(meson, 2);
      if (sqs < m + mt + 0.01) {
        ++failures;
        rn = flrndm();
        continue;
      }
      // The meson stands in for the photon.
      prepare_slot(meson, m, sv);
      last_substitute = meson;
      rn = flrndm();
      double pcoh = 0.0;
      const bool is_phi = meson == kPhi;
      const double st = is_phi ? sphit : srt, sel = is_phi ? sphiel : srel,
                   sin = is_phi ? sphiin : srin;
      if (rn < cm.fr2phn) {
        pe.lphdrc = true;
      } else {
        pe.lphdrc = false;
        rn = (rn - cm.fr2phn) / cm.fr1phn;
        if (a == 1) {
          pcoh = st > 0.0 ? sel / st : 0.0;
        } else if (sel > 5e-16) {
          const double fsh = shadow(a, 1000.0 * enphnc);
          const double f = std::min(fsh, (fsh - cm.fr2phn) / cm.fr1phn);
          if (f > 0.0) pcoh = 0.5 * (1.0 - coherent_root(std::min(f, 1.0)));
        }
      }
      if (rn < pcoh) {
        // Coherent elastic scattering on the whole nucleus.
        c.pttot = pnphnc;
        c.pxttot = pnphnc * txi;
        c.pyttot = pnphnc * tyi;
        c.pzttot = pnphnc * tzi;
        c.ettot = enphnc + mt;
        const double b = st * st / (16.0 * std::numbers::pi * sel * kGeV2mb);
        bselsc(kSlot, b, wee);
        restore_slot(sv);
        imat = -std::abs(imat);
        return;
      }
      // Inelastic vector-meson interaction.
      Corinc& ci = corinc;
      ci.sgtvmd = st;
      ci.sgivmd = sin;
      ci.stvmdp = is_phi ? sphitp : stp;
      ci.sivmdp = is_phi ? sphiip : stp - sep;
      ci.stvmdn = is_phi ? sphitn : stn;
      ci.sivmdn = is_phi ? sphiin_n : stn - sen;
      ij = kSlot;
      if (pe.lnwv2x) {
        double e = enphnc, pm = pnphnc;
        vph2xx(e, pm, m * m, tx, ty, tz);
        ekin = e - m;
        pmom = pm;
      } else {
        ekin = enphnc - m;
        pmom = enphnc;
      }
      vector_meson = true;
      break;
    }
    if (!vector_meson) {
      // 9. Neutral pion substitute.
      ij = 23;
      last_substitute = 23;
      if (pe.lnwv2x) {
        double e = enphnc, pm = pnphnc;
        vph2xx(e, pm, mpi * mpi, tx, ty, tz);
        ekin = e - mpi;
        pmom = pm;
      } else {
        ekin = enphnc - mpi;
        pmom = std::sqrt(ekin * (ekin + 2.0 * mpi));
      }
    }
  } else {
    // 10. Low-energy mechanisms: the photon itself. A real photon whose energy an evaluation of
    // the struck nuclide covers takes its channel and emitted particles from the evaluation;
    // otherwise (or when the evaluation's channel has no laws) the model makes the event.
    const bool real = std::abs(pnphnc - enphnc) <= 1e-12 * enphnc;
    if (real && !pe.lvp2xx && evaluated_photonuclear_event(enphnc, txi, tyi, tzi, wee)) {
      last_substitute = 7;
      imat = -std::abs(imat);
      return;
    }
    ij = 7;
    last_substitute = 7;
    ekin = enphnc;
    pmom = pe.lnwv2x ? pnphnc : enphnc;
  }
  // 11. The hadronic event on the chosen nucleus.
  imat = -std::abs(imat);
  if (genflg.laltgn) {
    eventu(ij, pmom, ekin, tx, ty, tz, wee, imat);
  } else if (genflg.levpgn) {
    eventv(ij, pmom, ekin, tx, ty, tz, wee, imat);
  } else {
    flabrt("PHNCEV", "UNKNOWN GENERATOR");
  }
  imat = -std::abs(imat);
  // A model that hands the stand-in meson back as a product (the two-body stand-ins of the
  // hadron-nucleon event do) leaves a particle that the reserved entry describes only during
  // this event: it decays here, while the entry still holds the meson.
  if (sv.active) decay_stand_in(wee);
  // 12. Back to the photon's frame, products unpolarised, the reserved entry restored.
  if (pe.lvp2xx) xx2vph();
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    g.cxrpol(i) = -2.0;
    g.cyrpol(i) = g.czrpol(i) = 0.0;
  }
  restore_slot(sv);
  Corinc& ci = corinc;
  ci.sgtvmd = ci.sgivmd = ci.stvmdp = ci.sivmdp = ci.stvmdn = ci.sivmdn = -1e30;
}

} // namespace voran
