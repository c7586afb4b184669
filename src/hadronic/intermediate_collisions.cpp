// Collisions of the intermediate-energy model with one Fermi-moving bound nucleon: the
// nucleon's Fermi momentum, the target and residual masses and the hole excitation; the
// on-shell two-body system of projectile and nucleon, the hadron-nucleon event in the
// nucleon's rest frame (the resonance model below the momentum threshold, two chains above),
// and its products in the laboratory with conservation and strangeness checks.
#include <algorithm>
#include <cmath>

#include "decay/hadron_decay.hpp"
#include "hadronic/driver_models.hpp"
#include "hadronic/hadron_nucleon_events.hpp"
#include "hadronic/intermediate_model.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"
#include "records/auxpar.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/finlsp.hpp"
#include "records/finpar.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/iounit.hpp"
#include "records/nucdat.hpp"
#include "records/nucfrh.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kAmu = 0.9312389069362119;
constexpr double kElectron = 0.00051099906;

// Mass of a product code: the model's table up to 94, the hadron table above.
double code_mass(int c) { return c <= 94 ? abltis.am(c) : part.am(c); }

// Strange content of transport code kc counted as the sum of its quark codes over 3.
int strange_count(int kc) {
  if (kc < 1 || kc > 64) return 0;
  int s = 0;
  for (int j = 1; j <= 3; ++j) s += qquark.mquark(j, kc) / 3;
  return s;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

void ferset() {
  Nucfrh& f = nucfrh;
  Nucdat& nd = nucdat;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  const int itj = f.itj;
  const double p = r.ibtar <= 1 ? 0.0 : nd.pfrmmx(itj) * std::max({flrndm(), flrndm(), flrndm()});
  const int ar = r.ibtar - 1, zr = itj == 1 ? r.ichtar - 1 : r.ichtar;
  if (ar >= 1) {
    int k = 0;
    r.amnres = ar * kAmu + 0.001 * exmsaz(ar, zr, true, k);
    r.ammres = amnama(r.amnres, ar, zr);
  } else {
    r.amnres = r.ammres = 0;
  }
  double delta = 0;
  if (parevt.latmss) {
    delta = (r.ichtar - zr) * kElectron;
    f.deleft = r.ammtar - r.amntar - delta;
    f.amtres = r.ammres;
    f.amttar = r.ammtar;
  } else {
    f.deleft = 0;
    f.amtres = r.amnres;
    f.amttar = r.amntar;
  }
  f.ekrecl = std::sqrt(f.amtres * f.amtres + p * p) - f.amtres;
  double cth = 0, sth = 0, sfe = 0, cfe = 0;
  udplth(cth, sth);
  sfecfe(sfe, cfe);
  c.pxfrm = p * sth * cfe;
  c.pyfrm = p * sth * sfe;
  c.pzfrm = p * cth;
  c.efrm = std::sqrt(nd.amnusq(itj) + p * p);
  c.tveuz = nd.v0well(itj) - c.efrm + nd.ebndng(itj) + f.amttar - f.amtres - delta;
  if (c.tveuz < 0) {
    f.v0extr = 5.000000000000001e-15 - c.tveuz;
    c.tveuz += f.v0extr;
    nd.v0well(itj) += f.v0extr;
  } else {
    f.v0extr = 0;
  }
}

void ferhav(int kp, double eproj, double pproj, double txx, double tyy, double tzz) {
  Nucfrh& f = nucfrh;
  Nucdat& nd = nucdat;
  Cmblnc& c = cmblnc;
  Finlsp& fl = finlsp;
  const int itj = f.itj;
  const double mp = abltis.am(kp), mt = abltis.am(f.itta);
  const double t[3] = {txx, tyy, tzz};
  double e = eproj + c.efrm - nd.v0well(itj) - f.ekrecl - nd.ebndng(itj);
  double pv[3] = {pproj * t[0] + c.pxfrm, pproj * t[1] + c.pyfrm, pproj * t[2] + c.pzfrm};
  const double s = e * e - dot(pv, pv);
  nd.frmrfc = 1;
  const double eproj0 = eproj;
  double estar = 0, pstar = 0, gam = 1, eta[3] = {0, 0, 0};
  double u = 0, v = 0, w = 1;
  const double thr = (mp + mt) * (mp + mt);
  if (std::fabs(s - thr) <= 1e-15 * s) {
    estar = mp;
    pstar = 0;
    const double et = mp + mt;
    double cth = 0, sth = 0, sfe = 0, cfe = 0;
    udplth(cth, sth);
    sfecfe(sfe, cfe);
    u = sth * cfe;
    v = sth * sfe;
    w = cth;
    const double a = e + et, b = pstar - pv[2];
    const double d = et * a - pstar * b;
    gam = (e * a + pstar * b) / d;
    eta[2] = -b * a / d;
    eta[0] = pv[0] * (1 + gam) / a;
    eta[1] = pv[1] * (1 + gam) / a;
  } else {
    estar = (s - mp * mp - mt * mt) / (2 * mt);
    if (mp > estar) {
      rt::write_l(lunerr, " Ferhav: trouble with pseudo-masses!!", estar, mp, f.lvmass);
      c.lresmp = true;
      nd.v0well(itj) -= f.v0extr;
      return;
    }
    pstar = std::sqrt(estar * estar - mp * mp);
    const double em = (s - mp * mp - mt * mt) / (2 * mp);
    const double pl = dot(t, pv);
    double pt[3] = {pv[0] - pl * t[0], pv[1] - pl * t[1], pv[2] - pl * t[2]};
    const double mt2 = mt * mt + dot(pt, pt);
    double tp[3] = {t[0], t[1], t[2]};
    double gl = 0, el = 0, ecm = 0, pcm = 0;
    if (mt2 > em * em) {
      const double pt2 = em * em - mt * mt;
      const double q2 = dot(pv, pv), q = std::sqrt(q2);
      const double plp = std::sqrt(q2 - pt2);
      const double x = (plp * std::sqrt((q2 - pl * pl) / (q2 - plp * plp)) - pl) / q;
      const double nrm = std::sqrt(1 + x * x + 2 * x * pl / q);
      for (int k = 0; k < 3; ++k) tp[k] = (t[k] + x / q * pv[k]) / nrm;
      ecm = mp;
      pcm = 0;
      const double mm = std::sqrt(s + pt2);
      gl = e / mm;
      el = plp / mm;
    } else {
      const double mm2 = s + dot(pt, pt), mm = std::sqrt(mm2);
      gl = e / mm;
      el = pl / mm;
      ecm = (mm2 + mp * mp - mt2) / (2 * mm);
      pcm = std::sqrt(std::max(0.0, ecm * ecm - mp * mp));
    }
    const double elab = gl * ecm + el * pcm;
    const double plab = std::sqrt(std::max(0.0, elab * elab - mp * mp));
    const double ppl[3] = {plab * tp[0], plab * tp[1], plab * tp[2]};
    gam = (e - elab) / mt;
    for (int k = 0; k < 3; ++k) eta[k] = (pv[k] - ppl[k]) / mt;
    const double h = elab - dot(eta, ppl) / (1 + gam);
    const double q[3] = {ppl[0] - eta[0] * h, ppl[1] - eta[1] * h, ppl[2] - eta[2] * h};
    const double ql = pstar > 0 ? pstar : std::sqrt(dot(q, q));
    u = ql > 0 ? q[0] / ql : 0;
    v = ql > 0 ? q[1] / ql : 0;
    w = ql > 0 ? q[2] / ql : 1;
  }
  const double s2 = u * u + v * v;
  const bool norot = s2 <= 2.5e-31;
  const double sth = norot ? 0.0 : std::sqrt(s2);
  const double cph = norot ? 1.0 : u / sth, sph = norot ? 0.0 : v / sth;
  // 6. The hadron-nucleon event in the nucleon's rest frame.
  if (pstar < 0.0001 || pstar > 10) {
    rt::write_l(lunerr, " Ferhav: kp,plabs,elabs,pprox,y,z,pfrmix,y,z", kp, pstar, estar,
                pproj * t[0], pproj * t[1], pproj * t[2], c.pxfrm, c.pyfrm, c.pzfrm);
    rt::write_l(lunerr, "   Lvmass,Am(kp),Eproj:", f.lvmass, mp, eproj0);
  }
  const int kcp = part.kptoip(kp);
  int strange = strange_count(kcp);
  if (f.lvmass) {
    parevt.ltosku = true;
    for (int call = 1; call <= 6; ++call) {
      toskuv(kp, pstar, estar, 0, 0, 1, f.itta);
      if (c.lresmp) break;
      int nb = 0;
      for (int i = 1; i <= fl.ih; ++i) {
        const int k = fl.ith(i);
        nb += std::abs(k <= 94 ? abltis.ibar(k) : part.ibar(k));
      }
      if (nb == 0) break;
    }
    hadflg.ioldhd = 0;
  } else if (kcp >= 1 && kcp <= 64 && pstar > genthr.pthrsh(kcp)) {
    parevt.ltosku = false;
    hinhev(kp, pstar, estar, f.itta);
  } else {
    parevt.ltosku = true;
    toskuv(kp, pstar, estar, 0, 0, 1, f.itta);
  }
  // 7. Products to the laboratory.
  for (int i = 1; i <= fl.ih; ++i) {
    const double cx = fl.cxh(i), cy = fl.cyh(i), cz = fl.czh(i);
    double x = 0, y = 0, z = 0;
    if (norot) {
      x = cx;
      y = cy;
      z = w * cz;
    } else {
      x = cx * w * cph - cy * sph + cz * u;
      y = cx * w * sph + cy * cph + cz * v;
      z = cz * w - cx * sth;
    }
    const int k = fl.ith(i);
    const double m = code_mass(k);
    const double pl = fl.plh(i);
    double po = 0, ox = 0, oy = 0, oz = 0, eo = 0;
    lorntz(gam, eta[0], eta[1], eta[2], pl * x, pl * y, pl * z, fl.elh(i), po, ox, oy, oz, eo,
           true);
    fl.elh(i) = eo;
    fl.plh(i) = po;
    if (po > 0) {
      fl.cxh(i) = ox / po;
      fl.cyh(i) = oy / po;
      fl.czh(i) = oz / po;
    }
    if (!f.lvmass) {
      const double mi = std::sqrt(std::max(eo - po, 0.0) * (eo + po));
      if (std::fabs(mi - m) > 0.02 * std::max({eo, m, kElectron})) c.lresmp = true;
    }
    strange -= strange_count(part.kptoip(k));
    e -= eo;
    pv[0] -= ox;
    pv[1] -= oy;
    pv[2] -= oz;
  }
  if (fl.ih >= 2 && (std::fabs(e) > 1e-11 * eproj0 || std::fabs(pv[0]) > 1e-11 * pproj ||
                     std::fabs(pv[1]) > 1e-11 * pproj || std::fabs(pv[2]) > 1e-11 * pproj))
    c.lresmp = true;
  if (strange != 0) {
    for (int uu : {lunout, lunerr})
      rt::write_l(uu, " *** Strangeness non conservation in Toskuv", strange, kp, f.itta, " ***");
    c.lresmp = true;
  }
  nd.v0well(itj) -= f.v0extr;
}

void hinhev(int n, double plab, double elab, int itta) {
  const double mt = part.am(itta);
  const double m = std::sqrt((elab + mt) * (elab + mt) - plab * plab);
  corinc.nsea = 0;
  int nhad = 0;
  cmsres.nres = cmsres.nvrres = 0;
  const double p4[4] = {0, 0, 0, mt};
  hhflev(nhad, n, itta, plab, elab + mt, 0, 0, plab, m, 0.0, true, p4);
  Finlsp& fl = finlsp;
  fl.ih = 0;
  if (cmblnc.lresmp) return;
  // Products without a transport code decay before they join the list.
  Finpar& fp = finpar;
  if (nhad > Finpar::mxfinp) flabrt("HINHEV", "FINPAR FULL");
  for (int j = 1; j <= nhad; ++j) {
    fp.pxf(j) = hadpar.pxh(j);
    fp.pyf(j) = hadpar.pyh(j);
    fp.pzf(j) = hadpar.pzh(j);
    fp.hef(j) = hadpar.heph(j);
    fp.amf(j) = hadpar.amh(j);
    fp.nref(j) = hadpar.nreh(j);
    fp.ichf(j) = hadpar.ichh(j);
    fp.ibarf(j) = hadpar.ibarh(j);
    fp.noqrk(j) = 0;
    for (int i = 1; i <= 3; ++i) fp.ichnf(i, j) = hadpar.ichnh(i, j);
  }
  bool exotic = false;
  for (int j = 1; j <= nhad; ++j) exotic = exotic || part.kptoip(fp.nref(j)) == 0;
  if (exotic) decay(nhad, 3);
  if (nhad > Finlsp::fin.hi) flabrt("HINHEV", "FINLSP FULL");
  for (int j = 1; j <= nhad; ++j) {
    const double e = fp.hef(j), am = fp.amf(j);
    const double p = std::sqrt(std::max(0.0, (e - am) * (e + am)));
    fl.elh(j) = e;
    fl.plh(j) = p;
    fl.cxh(j) = p > 0 ? fp.pxf(j) / p : 0.0;
    fl.cyh(j) = p > 0 ? fp.pyf(j) / p : 0.0;
    fl.czh(j) = p > 0 ? fp.pzf(j) / p : 1.0;
    fl.ith(j) = fp.nref(j);
  }
  fl.ih = nhad;
}

} // namespace voran
