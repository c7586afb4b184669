// Neutron collisions on lithium-6 with point-wise data: radiative capture to lithium-7 (ground
// or first excited state with its photon), n + 6Li -> t + alpha and n + 6Li -> p + 6He with
// exact two-body kinematics from the built-in tables; the other reactions (elastic and
// inelastic scattering, (n,n'd)alpha, (n,2np)alpha) from the point-wise file of lithium-6 with
// their particles, or from the medium's group data where the file is not there.  Also the
// break-up of a lithium-6 or lithium-7 nucleus that point-wise inelastic scattering leaves
// above its d + alpha or t + alpha threshold, of a carbon-12 nucleus left above its
// 8Be + alpha threshold into three alphas, and of any 8Be residue into two alphas.
#include <algorithm>
#include <cmath>
#include <string>

#include "lowneutron/group_services.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "lowneutron/pointwise_library.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/li6pwx.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/pwxelm.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kE1sli7 = 0.00047761;            // first excited state of lithium-7
constexpr double kAnorm = 0.16844867497713667;    // 25 e^-5
constexpr double kSixE5 = 0.0404276819945128;     // 6 e^-5
constexpr double kAmprsq = 0.880354927712736;     // proton mass squared
constexpr double kInvMn = 1.0643216057190172;     // 1 / neutron mass
constexpr double kHalfInvMp = 0.5328943364000586; // 0.5 / proton mass
constexpr int kelkrm = 2, knekrm = 3, kinkrm = 4, kdikrm = 11, kniels = 16, keldmg = 17,
              kindmg = 18, kdidmg = 19;

double siggtt(long k) { return blnkcm.fget(k); }
double max0(double x) { return x > 0 ? x : 0; } // a value that is not a number gives 0
double safe_div(double a, double b) { return b != 0 ? a / b : 0; }

[[noreturn]] void overflow(const char* during, const char* reason) {
  for (const int lu : {iounit::lunout, iounit::lunerr})
    rt::write_l(lu, " **** E6lipw: overflow of Genstk common", during);
  flabrt("E6LIPW", reason);
}

// Boost of the collision system (total energy et, momentum p along (u, v, w)).
struct System {
  double umo = 0;
  pwk::Boost b;
  void set(double et, double p, double u, double v, double w) {
    umo = std::sqrt((et - p) * (et + p));
    b.set(et, p * u, p * v, p * w, umo);
  }
};

// A particle of centre-of-mass energy es, momentum ps along an isotropic direction, and its
// partner (energy umo - es, opposite momentum): lab kinetic energies and momentum vectors.
struct Pair {
  double t1 = 0, q1[3] = {}, t2 = 0, q2[3] = {};
};
Pair emit(const pwk::Boost& b, double umo, double es, double ps, double m1, double m2) {
  double nx, ny, nz;
  raco(nx, ny, nz);
  Pair p;
  const double e1 = b.lab(es, ps * nx, ps * ny, ps * nz, p.q1[0], p.q1[1], p.q1[2]);
  const double e2 = b.lab(umo - es, -ps * nx, -ps * ny, -ps * nz, p.q2[0], p.q2[1], p.q2[2]);
  p.t1 = e1 - m1;
  p.t2 = e2 - m2;
  return p;
}

int add(int* igsec, int kp, double t, double m, const double* q, double wei) {
  const double ql = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  return pwk::genstk_append(igsec, kp, t, kp == 7 ? t : pwk::momentum(t, m), q[0] / ql, q[1] / ql,
                            q[2] / ql, wei);
}

// A heavy fragment of type 7 (ia, iz, nuclear mass amn) with kinetic energy t, moving mass m.
int add_heavy(int ia, int iz, double amn, double t, double m, const double* q, double wei) {
  Fheavy& h = fheavy;
  if (h.npheav >= dimpar::mxheav) flabrt("E6LIPW", "FHEAVY FULL");
  const int n = ++h.npheav;
  h.kheavy(n) = 7;
  h.icheav(7) = iz;
  h.ibheav(7) = ia;
  h.imheav(7) = 0;
  h.ihheav(7) = 0;
  h.amnhea(7) = amn;
  h.amheav(7) = amnama(amn, ia, iz);
  const double ql = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  h.tkheav(n) = t;
  h.pheavy(n) = pwk::momentum(t, m);
  h.cxheav(n) = q[0] / ql;
  h.cyheav(n) = q[1] / ql;
  h.czheav(n) = q[2] / ql;
  h.wheavy(n) = wei;
  h.agheav(n) = 0;
  h.infhea(n) = 0;
  return n;
}

// x from the flux Maxwellian x e^-x restricted to [xmin, xmax].
double maxwellian(double xmin, double xmax) { return pwk::maxwell_x(xmin, xmax, "E6LIPW"); }

} // namespace

void e6lipw(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, double tempcr, int nreg, int* igsec, double& wratio, double& weiref,
            double& wninou, double& wcinou, double& wfiss, double& wrsnc, double& tkniel,
            double& tkrnie, double& tkedpa, bool& lfsslw, bool& lrsncs, bool& lexplc, bool& lcnene,
            int kpwxs) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  g.np = 0;
  fheavy.npheav = 0;
  r.ichtar = 3;
  r.ibtar = 6;
  r.ichbln = -3;
  const int med = lowneu.imd2nr(imed);
  lexplc = true;
  lfsslw = false;
  wfiss = 0;
  tkniel = tkrnie = tkedpa = 0;
  wrsnc = wate;
  wninou = -wate;
  lrsncs = true;
  const double weight = wate;

  // Energy of a neutron standing for its group: 1/E above 5 kT, Maxwellian below.
  if (!lcnene) {
    const double ekgmax = blnkcm.dget(lowneu.idxsec + ig);
    const double ekgmin = blnkcm.dget(lowneu.idxsec + ig + 1);
    const double akt = tempcr * pwk::bltzmn;
    const double lmin = std::log(ekgmin), lmax = std::log(ekgmax);
    if (!(akt > 0) || ekgmin > 5 * akt) {
      ekneu = std::exp(lmin + flrndm() * (lmax - lmin));
    } else {
      const double aktmin = ekgmin / akt;
      double aktmax = ekgmax / akt;
      bool tail = false;
      double rho = 0, pro1oe = 0;
      if (aktmax > 5) {
        aktmax = 5;
        pro1oe = kAnorm * (lmax - lmin);
        const double promxw = (aktmin + 1) * std::exp(-aktmin) - kSixE5;
        rho = flrndm() * (promxw + pro1oe);
        tail = rho < pro1oe;
      }
      ekneu =
          tail ? std::exp(lmin + rho / pro1oe * (lmax - lmin)) : akt * maxwellian(aktmin, aktmax);
    }
    planeu = std::sqrt((ekneu + pwk::twomn) * ekneu);
  }

  int ieofst = 0, ipofst = 0;
  double sgmtot, sgmela, sgmabs, sgmntr, sgmnpr;
  s6lipw(ekneu, std::log(ekneu), ieofst, ipofst, sgmtot, sgmela, sgmabs, sgmntr, sgmnpr, 0);
  int izdum = 0;
  const double amnli6 = exmsaz(6, 3, true, izdum) * 0.001 + 6 * pwk::amuc12;
  const double amnli7 = exmsaz(7, 3, true, izdum) * 0.001 + 7 * pwk::amuc12;
  const double amnhe6 = exmsaz(6, 2, true, izdum) * 0.001 + 6 * pwk::amuc12;
  const double amalpa = paprop.am(-6), amtrtn = paprop.am(-4);
  const double amp = pwk::amprtn, amn = pwk::amntrn;
  const double ettot = ekneu + amnli6 + amn, pttot = planeu;
  const double pxttot = planeu * u, pyttot = planeu * v, pzttot = planeu * w;
  double rndint = flrndm() * sgmtot;

  const bool capture = sgmabs > rndint;
  const bool ntr = !capture && rndint < sgmabs + sgmntr;
  const bool npr = !capture && !ntr && rndint < sgmabs + sgmntr + sgmnpr;
  if (capture || ntr || npr) {
    System sys;
    sys.set(ettot, pttot, u, v, w);
    const double umo = sys.umo;
    if (capture) {
      rndint /= sgmabs;
      if (g.np > pwk::mxp - 2)
        overflow(" during gamma generation !!! **** ", "GENSTK OVERFLOW (N,G)");
      const bool l1stst = rndint < li6pwx.bli671;
      const double ams = l1stst ? amnli7 + kE1sli7 : amnli7;
      const double pcms = (umo + ams) * (umo - ams) / (2 * umo);
      const Pair p = emit(sys.b, umo, pcms, pcms, 0, ams);
      add(igsec, 7, p.t1, 0, p.q1, weight);
      const int n = add_heavy(7, 3, amnli7, p.t2, ams, p.q2, weight);
      if (l1stst) {
        // The excited lithium-7 emits its photon isotropically in its rest frame.
        Fheavy& h = fheavy;
        const double et = h.tkheav(n) + ams;
        pwk::Boost b;
        b.set(et, h.pheavy(n) * h.cxheav(n), h.pheavy(n) * h.cyheav(n), h.pheavy(n) * h.czheav(n),
              ams);
        const double eg = (ams + amnli7) * (ams - amnli7) / (2 * ams);
        const Pair q = emit(b, ams, eg, eg, 0, amnli7);
        add(igsec, 7, q.t1, 0, q.q1, weight);
        const double ql = std::sqrt(q.q2[0] * q.q2[0] + q.q2[1] * q.q2[1] + q.q2[2] * q.q2[2]);
        h.tkheav(n) = q.t2;
        h.pheavy(n) = pwk::momentum(q.t2, amnli7);
        h.cxheav(n) = q.q2[0] / ql;
        h.cyheav(n) = q.q2[1] / ql;
        h.czheav(n) = q.q2[2] / ql;
      }
    } else if (ntr) {
      if (g.np > pwk::mxp - 3)
        overflow(" during (n,t) generation !!! **** ", "GENSTK OVERFLOW (N,T)");
      const double ecmstr = ((umo + amalpa) * (umo - amalpa) + amtrtn * amtrtn) / (2 * umo);
      const double pcms = std::sqrt((ecmstr - amtrtn) * (ecmstr + amtrtn));
      const Pair p = emit(sys.b, umo, ecmstr, pcms, amtrtn, amalpa);
      add(igsec, -4, p.t1, amtrtn, p.q1, weight);
      add(igsec, -6, p.t2, amalpa, p.q2, weight);
    } else {
      if (g.np > pwk::mxp - 1)
        overflow(" during (n,p) generation !!! **** ", "GENSTK OVERFLOW (N,P)");
      const double ecmspr = ((umo + amnhe6) * (umo - amnhe6) + kAmprsq) / (2 * umo);
      const double pcms = std::sqrt(std::max(0.0, (ecmspr - amp) * (ecmspr + amp)));
      const Pair p = emit(sys.b, umo, ecmspr, pcms, amp, amnhe6);
      add(igsec, 1, p.t1, amp, p.q1, weight);
      add_heavy(6, 2, amnhe6, p.t2, amnhe6, p.q2, weight);
    }
    // The triton and alpha of (n,t), the proton of (n,p), counted at the reaction.
    pwlcnt();
    g.tv = 0;
    r.ibres = r.icres = 0;
    r.ekres = 0;
    r.ptres = r.pxres = r.pyres = r.pzres = 0;
    ig = -1;
    wate = 0;
    ekneu = planeu = 0;
    lcnene = false;
    wcinou = r.ichbln * wrsnc;
    return;
  }

  // The rest from the file set of lithium-6, which makes each of the evaluation's other
  // reactions with its particles: the channels the built-in tables took are left out of its
  // choice, so that each keeps its share of the built-in total.
  const int kfile = kpwxs >= 1 && kpwxs <= lwnpwx.nmpwxs ? lwnpwx.kfspwx(kpwxs) : 0;
  if (kfile >= 1 && kfile <= lwnpwx.nmpwxs && ekneu >= lwnpwx.emnpwx(kfile) &&
      ekneu <= lwnpwx.emxpwx(kfile)) {
    pwxelm.kcur = kfile;
    pwxelm.kbuilt = {kpwxcp, kpwxtr, kpwxpr};
    lcnene = true; // the energy is continuous from here on
    evpwxs(ig, ekneu, planeu, u, v, w, wate, imed, imat, tempcr, nreg, igsec, wratio, weiref,
           wninou, wcinou, wfiss, wrsnc, tkniel, tkrnie, tkedpa, lfsslw, lrsncs, lexplc, lcnene);
    pwxelm.kcur = 0;
    pwxelm.kbuilt = {};
    return;
  }

  // Without the file, the rest from the group data of the medium.
  lexplc = false;
  // A neutron of continuous energy whose group was not kept gets its group again.
  if (ig < 1 || ig > lowneu.nmgp) ig = igsttn_library(ekneu);
  const long ngrpn = lownpt.ngrpn;
  const long grow = (med - 1) * ngrpn + ig - 1;
  double pnab = siggtt(lownpt.jxffst(imed) + lownpt.jnvctg(imed) + ig);
  const int igthrm = ig - lowneu.igtmrt(imat) + 1;
  double trsclf = 1;
  if (igthrm >= 1 && igthrm <= dimpar::mxgthn) {
    trsclf = lowneu.ablnth(igthrm, imat);
    pnab = 1 - trsclf + trsclf * pnab;
  }
  const long ipx0 = lowneu.ipxbgn + grow * lowneu.npxsec;
  const double pronel = trsclf * siggtt(ipx0 + 1);
  const double probxn = trsclf * siggtt(ipx0 + 2);
  double proels = 1, proine = 0, pro2na = 0;
  if (ekneu > 0.0017515 && probxn > 0) {
    proels = 1 - pronel;
    const double pnabxn = (pnab - 1 + pronel) / probxn;
    pro2na = std::max(pnabxn - 1, 0.0) * probxn;
    proine = probxn - pro2na;
  }
  const long ipk = lowneu.ikpbgn + grow * lowneu.npkerm;
  const double rho = flrndm() * (proels + proine + pro2na);
  int noutgo = 1;
  if (rho < proels) {
    if (lowneu.lexkrp) {
      g.tv = max0(safe_div(siggtt(ipk + kelkrm), proels));
      tkniel = tkrnie = tkedpa = max0(safe_div(siggtt(ipk + keldmg), proels));
    } else {
      const double pcms = planeu * amnli6 / (amn + amnli6);
      g.tv = pcms * pcms / amnli6;
    }
    r.ichbln += r.ichtar;
    r.ibres = r.icres = 0;
    r.ekres = 0;
    lrsncs = false;
  } else if (rho < proels + proine) {
    grggen(ig, wate, imed, imat, igsec, 1, 0);
    if (lowneu.lexkrp) {
      g.tv = max0(safe_div(trsclf * siggtt(ipk + kinkrm), proine));
      tkniel = tkrnie = tkedpa = max0(safe_div(trsclf * siggtt(ipk + kindmg), proine));
    } else {
      double eout = ekneu;
      for (int k = 1; k <= g.np; ++k) eout -= g.tki(k);
      eout = max0(eout);
      const double pout = std::sqrt((eout + pwk::twomn) * eout);
      g.tv = (planeu - pout) * (planeu - pout) / (2 * amnli6);
    }
    r.ibres = 6;
    r.icres = 3;
    r.ekres = g.tv;
  } else {
    noutgo = 2;
    r.ievpro = 1;
    r.iev4he = 1;
    r.ichbln += 3;
    r.ievaph = r.ievdeu + r.ievtri + r.iev3he + 1;
    if (lowneu.lexkrp) {
      g.tv = max0(safe_div(
          trsclf * (siggtt(ipk + knekrm) - siggtt(ipk + kdikrm) - siggtt(ipk + kinkrm)), pro2na));
      tkniel = tkrnie = tkedpa =
          max0(safe_div(trsclf * (siggtt(ipk + kniels) - siggtt(ipk + keldmg) -
                                  siggtt(ipk + kdidmg) - siggtt(ipk + kindmg)),
                        pro2na));
    } else {
      const double eavail = max0(ekneu + amnli6 - amn - amalpa - amp);
      const double p2 = eavail / (kInvMn + 0.5 / amalpa + kHalfInvMp);
      g.tv = (0.5 / amalpa + kHalfInvMp) * p2;
    }
    r.ibres = r.icres = 0;
    r.ekres = 0;
  }
  grngen(ig, u, v, w, ekneu, planeu, wate, wninou, imed, imat, igsec, noutgo, lcnene);
  double px = pxttot, py = pyttot, pz = pzttot;
  for (int k = 1; k <= g.np; ++k) {
    px -= g.plr(k) * g.cxr(k);
    py -= g.plr(k) * g.cyr(k);
    pz -= g.plr(k) * g.czr(k);
  }
  r.pxres = px;
  r.pyres = py;
  r.pzres = pz;
  r.ptres = std::sqrt(px * px + py * py + pz * pz);
  wcinou = (r.icres + r.ichbln) * wrsnc;
}

void li6_file_set(int kpwx, int itemp, int kmed) {
  auto& x = lwnpwx;
  if (kpwx < 1 || kpwx > x.nmpwxs) flabrt("XSREAD", "POINT-WISE DATA SET OUT OF RANGE");
  int kfile = 0;
  pwxsrd(30060, itemp, kmed, kfile);
  x.kfspwx(kpwx) = kfile / 1000;
  const std::string title(rt::trim_right(chlwnt.titlow(kmed).view().substr(0, 8)));
  const std::string file(pwx_file_name(30060, itemp == 296 ? 293 : itemp).trimmed());
  const std::string others = "its other reactions (elastic and inelastic scattering, "
                             "(n,n'd)alpha, (n,2np)alpha)";
  const std::string line =
      " *** START: medium " + title +
      ": capture, (n,t) and (n,p) from the built-in lithium-6 tables; " +
      (kfile > 0 ? others + " point-wise from the file " + file + " with their particles"
                 : "the file " + file + " cannot be opened: " + others +
                       " come from the medium's group data, and its inelastic scattering leaves "
                       "a 6Li, not its d + alpha");
  for (const int unit : {iounit::lunstd, iounit::lunout}) rt::write(unit, "(A)", line);
}

} // namespace voran

namespace voran {

namespace {

// A product of a break-up: its lab total energy and momentum, and the rest-frame direction it
// takes when its lab momentum is zero.
struct Product {
  double e = 0, px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 1;
};

// A system of total energy e and momentum (px, py, pz) breaks up into masses m1 and m2,
// isotropically in its rest frame: the lab four-momenta of both. False, nothing changed, when
// its invariant mass is not above m1 + m2.
bool two_body_breakup(double e, double px, double py, double pz, double m1, double m2, Product& a,
                      Product& b) {
  const double p = std::sqrt(px * px + py * py + pz * pz);
  const double umo2 = (e - p) * (e + p);
  if (!(umo2 > (m1 + m2) * (m1 + m2))) return false;
  const double umo = std::sqrt(umo2);
  const double pst =
      std::sqrt(std::max(0.0, (umo2 - (m1 + m2) * (m1 + m2)) * (umo2 - (m1 - m2) * (m1 - m2)))) /
      (2 * umo);
  const double e1s = std::sqrt(pst * pst + m1 * m1);
  pwk::Boost bst;
  bst.set(e, px, py, pz, umo);
  double nx, ny, nz;
  raco(nx, ny, nz);
  a.e = bst.lab(e1s, pst * nx, pst * ny, pst * nz, a.px, a.py, a.pz);
  a.nx = nx;
  a.ny = ny;
  a.nz = nz;
  b.e = bst.lab(umo - e1s, -pst * nx, -pst * ny, -pst * nz, b.px, b.py, b.pz);
  b.nx = -nx;
  b.ny = -ny;
  b.nz = -nz;
  return true;
}

// An alpha of lab momentum q onto the heavy-fragment record, of weight wgout.
void alpha_to_fheavy(const Product& q, double wgout) {
  Fheavy& h = fheavy;
  if (h.npheav >= dimpar::mxheav) flabrt("NIPWXS", "FHEAVY FULL");
  const double p = std::sqrt(q.px * q.px + q.py * q.py + q.pz * q.pz);
  const int n = ++h.npheav;
  h.kheavy(n) = 6;
  h.infhea(n) = 0;
  h.tkheav(n) = pwk::kinetic(p, paprop.am(-6));
  h.pheavy(n) = p;
  h.cxheav(n) = p > 0 ? q.px / p : q.nx;
  h.cyheav(n) = p > 0 ? q.py / p : q.ny;
  h.czheav(n) = p > 0 ? q.pz / p : q.nz;
  h.agheav(n) = 0;
  h.wheavy(n) = wgout;
}

} // namespace

bool unbound_residue_breakup(double wgout) {
  Resnuc& r = resnuc;
  if (r.ibres != 8 || r.icres != 4) return false;
  const double amalp = paprop.am(-6);
  Product a1, a2;
  if (!two_body_breakup(r.eres, r.pxres, r.pyres, r.pzres, amalp, amalp, a1, a2))
    flabrt("XXGMMA", "8BE RESIDUE BELOW TWO ALPHAS");
  alpha_to_fheavy(a1, wgout);
  alpha_to_fheavy(a2, wgout);
  pwk::residual_gone();
  genstk.tv = genstk.tvheav = 0;
  return true;
}

bool breakup_nuclide(int za) { return za == 30060 || za == 30070 || za == 60120; }

bool residual_breakup(int kpwxs, double wgout, int* igsec, bool unbound) {
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) return false;
  const int za = lwnpwx.iazpwx(kpwxs);
  if (!breakup_nuclide(za)) return false;
  // the light product into genstk; 0: a 8Be into fheavy as its two alphas (12C* -> alpha + 8Be,
  // 8Be -> alpha + alpha)
  int light = 0;
  if (za == 30060)
    light = -3; // 6Li* -> d + alpha
  else if (za == 30070)
    light = -4; // 7Li* -> t + alpha
  // Lithium's levels break up where the evaluation says so (6Li's 3.563 MeV level, above the
  // d + alpha threshold, decays by its photon).
  if (light != 0 && !unbound) return false;
  Resnuc& r = resnuc;
  if (r.ibres != za % 10000 / 10 || r.icres != za / 10000) return false;
  const double amalp = paprop.am(-6);
  int izz0 = 0;
  const double amfrag =
      light != 0 ? paprop.am(light) : 8 * pwk::amuc12 + exmsaz(8, 4, true, izz0) / 1000;
  if (light == 0 && !(amfrag > 2 * amalp)) return false;
  Product frag, alpha;
  if (!two_body_breakup(r.eres, r.pxres, r.pyres, r.pzres, amfrag, amalp, frag, alpha))
    return false;
  alpha_to_fheavy(alpha, wgout);
  if (light != 0) {
    const double q1 = std::sqrt(frag.px * frag.px + frag.py * frag.py + frag.pz * frag.pz);
    if (genstk.np + 1 > pwk::mxp)
      pwk::genstk_full(" **** Nipwxs: overflow of Genstk common",
                       " during the residual's break-up !!! **** ");
    const int k = ++genstk.np;
    if (q1 > 0)
      pwk::genstk_set(igsec, k, light, pwk::kinetic(q1, amfrag), q1, frag.px / q1, frag.py / q1,
                      frag.pz / q1, wgout);
    else
      pwk::genstk_set(igsec, k, light, 0, 0, frag.nx, frag.ny, frag.nz, wgout);
  } else {
    Product a1, a2;
    two_body_breakup(frag.e, frag.px, frag.py, frag.pz, amalp, amalp, a1, a2);
    alpha_to_fheavy(a1, wgout);
    alpha_to_fheavy(a2, wgout);
  }
  pwk::residual_gone();
  genstk.tv = genstk.tvheav = 0;
  return true;
}

} // namespace voran
