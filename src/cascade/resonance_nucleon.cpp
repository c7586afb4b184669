// Elastic scattering and charge exchange of a hadronic resonance on one struck nucleon inside
// the nucleus: the angle in the pair frame, the products placed in their local potentials so
// that energy is kept with the well, the Pauli test of the nucleon, and the hole record.
#include "cascade/resonance_nucleon.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_potentials.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

constexpr double tiny = 5e-16;

struct V3 {
  double x = 0, y = 0, z = 0;
};
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }
V3 cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double gm(long i) { return blnkcm.dget(i); }

// The member of kres's multiplet (neighbouring table entries of the same nominal mass and
// baryon number) with charge ich; 0 when there is none.
int multiplet_member(int kres, int ich) {
  const Part& p = part;
  for (int d = -5; d <= 5; ++d) {
    const int c = kres + d;
    if (c < -6 || c > 450 || c == kres) continue;
    if (p.ibar(c) == p.ibar(kres) && std::abs(p.am(c) - p.am(kres)) < 1e-6 && p.ich(c) == ich)
      return c;
  }
  return 0;
}

} // namespace

bool rsnnuc_table_angle(int kprin, double plab, double xi) {
  if (kprin < -6 || kprin > 64) return false;
  return plab <= 1.8 + 0.3 * (xi - 0.5);
}

void rsnnuc(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Nucflg& f = nucflg;
  Nucge2& e2 = nucge2;
  Nucge3& e3 = nucge3;
  Nucgeo& g = nucgeo;
  const Nucpot& vp = nucpot;
  Resnuc& r = resnuc;
  Parnuc& pn = parnuc;
  const Incpot& ip = incpot;
  const Ncsfta& t = ncsfta;
  const Part& pt = part;
  const int k = currpt.iptcur;
  auto am = [&](int c) { return pt.am(c); };
  auto coul = [&](int s) { return gm(t.isfcot(k) + s); };
  auto mass_ratio = [&](int n, int s) { return gm((n - 1) * t.mvsfbn(k) + t.isfvet(k) + s); };

  // 1. Entry.
  ltrnxt = false;
  const int npncld = pn.npnuc;
  const int isfsav = e3.isfcol;
  auto reject = [&]() {
    pn.npnuc = npncld;
    ltrnxt = true;
  };
  r.ptres = std::sqrt(r.ptres2);
  const double umo2 = (r.eres - r.ptres) * (r.eres + r.ptres);
  bool elastic;
  if (f.lelstc) {
    f.lelstc = false;
    elastic = true;
  } else if (f.lchexc) {
    f.lchexc = false;
    elastic = false;
  } else {
    flabrt("RSNNUC", " STOP:RSNNUC-NOT-LELSTC-LCHEXC");
  }

  // 2. Channel.
  const int kpr = e3.kprin, knu = g.knucij(1, k);
  const int c = e3.isfcol, s = g.isftaj(1, k);
  const int j = knu / 8 + 1;
  int k1 = kpr, k2 = knu, jo = j;
  double q = 0, ekfout = g.ekfimj(1, k);
  if (!elastic) {
    jo = 3 - j;
    k2 = 7 * (jo - 1) + 1;
    k1 = multiplet_member(kpr, pt.ich(kpr) + pt.ich(knu) - pt.ich(k2));
    if (k1 == 0) return reject();
    q = g.bnenrg(jo, k) - g.bnenrg(j, k);
    ekfout = fekfnc(s, jo);
    const double mo = am(k1) + am(k2);
    if (mo * mo >= umo2) return reject();
  }
  const double up = pt.ich(kpr) * coul(c);
  const double ut = knu == 1 ? coul(s) : 0.0;
  const double ekfloc = g.ekfimj(1, k);
  const double rtmloc = mass_ratio(j, s);
  const double wt = g.ekfexj(1, k) - vponuc(j, vp.efabun(1, k), ekfloc, coul(s), rtmloc);

  // 3. Potential energy of the incoming pair.
  const double vpp = e2.vprwll + up, vtt = wt + ut;
  e2.potinc = ip.lsacou ? vpp + vtt : e2.vprwll + wt;
  remember_entry_point(lbimpc);

  // 4. The pair frame.
  const double umo = std::sqrt(std::max(0.0, umo2));
  const double mp = am(kpr), mn = am(knu);
  const double ep_lab = mp + e2.ekewll, et_lab = mn + g.ekferj(1, k);
  if (am(k1) + am(k2) >= umo) return reject();
  erecmn = 0;
  double dpauli;
  if (nucgii.nuscin(k) != 0) {
    dpauli = g.defnuc(j, k);
  } else if (elastic) {
    dpauli = std::max(0.5 * e3.eexany + vp.efabun(1, k), g.defnuc(j, k));
  } else {
    dpauli = std::max(-q, 0.0) + g.defnuc(jo, k);
  }
  V3 eta{r.pxres / umo, r.pyres / umo, r.pzres / umo};
  double gam = r.eres / umo;
  double etaeta = r.ptres / umo;
  const V3 pp{e2.pxproj, e2.pyproj, e2.pzproj};
  double ecp = gam * ep_lab - dot(eta, pp);
  const double h0 = ep_lab - dot(eta, pp) / (1 + gam);
  const V3 pcv{pp.x - eta.x * h0, pp.y - eta.y * h0, pp.z - eta.z * h0};
  double pcms = norm(pcv);
  const V3 pf{g.pxferj(1, k), g.pyferj(1, k), g.pzferj(1, k)};
  double ect = gam * et_lab - dot(eta, pf);
  const double tlab = (umo2 - mp * mp - mn * mn) / (2 * mn) - mp;
  const double plab = std::sqrt(std::max(0.0, (2 * mp + tlab) * tlab));

  // 5. Scattering angle.
  const double xi = flrndm();
  double costhe;
  if (rsnnuc_table_angle(kpr, plab, xi)) {
    costhe = cskbnc(kpr, elastic ? knu : -knu, plab, tlab);
  } else {
    double e1 = ecp, p1 = pcms;
    if (!elastic) {
      e1 = (am(k1) * am(k1) + umo2 - am(k2) * am(k2)) / (2 * umo);
      p1 = std::sqrt(std::max(0.0, e1 * e1 - am(k1) * am(k1)));
    }
    double tt = 0;
    tsampl(tt, costhe, pcms, p1, ecp, e1, k1, k2, kpr, knu, am(k1), am(k2), false);
  }
  costhe = std::clamp(costhe, -1.0, 1.0);

  // 6. Smallest momentum transfer and the time scale.
  double ff = 1e30;
  if (e3.eexany > tiny) {
    const double d = etaeta * pcms;
    double c0 = d > 0 ? 1 - e3.eexany / d : -1e30;
    if (c0 <= -1) {
      c0 = d > 0 ? 1 - e3.eexany / (2 * d) : -1e30;
      if (c0 <= -1) return reject();
    }
    ff = 0.0986635265 / (pcms * pcms * (1 - c0));
  }
  const double qsq = 2 * pcms * pcms * (1 - costhe);
  const double gg = qsq < 1e-30 ? 1.97327053e29 : 0.197327053 / qsq;
  const double tau0 = std::min(ff, gg);
  std::array<double, 5> taucms{0, 0, tau0, 1e30, pcms > 0 ? 0.04933176325 / (pcms * pcms) : 1e30};

  // 7. Outgoing direction in the pair frame.
  double r1 = 0, r2 = 0, rr = 0;
  for (int n = 0;; ++n) {
    if (n >= 100000) flabrt("RSNNUC", "AZIMUTH NOT FOUND");
    r1 = 2 * flrndm() - 1;
    r2 = 2 * flrndm() - 1;
    rr = r1 * r1 + r2 * r2;
    if (rr <= 1 && rr > 0) break;
  }
  const double cosphi = (r1 * r1 - r2 * r2) / rr, sinphi = 2 * r1 * r2 / rr;
  const double sinthe = std::sqrt((1 + costhe) * (1 - costhe));
  V3 nd;
  {
    const V3 a = pcms > 0 ? V3{pcv.x / pcms, pcv.y / pcms, pcv.z / pcms} : V3{0, 0, 1};
    const double u = sinthe * cosphi, v = sinthe * sinphi;
    const double s0sq = a.x * a.x + a.y * a.y;
    if (s0sq < 2.5e-31) {
      nd = {u, v, a.z * costhe};
    } else {
      const double s0 = std::sqrt(s0sq);
      nd = {u * a.z * a.x / s0 - v * a.y / s0 + a.x * costhe,
            u * a.z * a.y / s0 + v * a.x / s0 + a.y * costhe, a.z * costhe - u * s0};
    }
  }
  if (!elastic) {
    ecp = (am(k1) * am(k1) + umo2 - am(k2) * am(k2)) / (2 * umo);
    ect = umo - ecp;
    pcms = std::sqrt(std::max(0.0, ecp * ecp - am(k1) * am(k1)));
  }
  const V3 qv{pcms * nd.x, pcms * nd.y, pcms * nd.z};

  // 8. Coulomb energies after the collision.
  const double upo = pt.ich(k1) * coul(c), uto = pt.ich(k2) * coul(s);

  // 9. The outgoing resonance.
  const int n = append_cascade_entry("RSNNUC");
  pn.kpnucl(n) = k1;
  pn.krsnce(n) = 0;
  pn.kionpr(n) = 0;
  pn.krfnuc(n) = krflin + 1;
  double etaq = dot(eta, qv);
  pn.ennuc(n) = gam * ecp + etaq;
  double h1 = etaq / (1 + gam) + ecp;
  pn.pxnucl(n) = qv.x + eta.x * h1;
  pn.pynucl(n) = qv.y + eta.y * h1;
  pn.pznucl(n) = qv.z + eta.z * h1;
  pn.pnucl(n) = norm({pn.pxnucl(n), pn.pynucl(n), pn.pznucl(n)});
  double rhploc = 0, rhnloc = 0, rlploc = 0, rlsloc = 0;
  if (c <= t.mvsfbn(k)) {
    rhploc = gm(t.isfrpp(k) + c);
    rhnloc = gm(t.isfrnp(k) + c);
    rlploc = gm(t.isflpt(k) + c);
    rlsloc = gm(t.isflpt(k) + t.mvsfbn(k) + c);
  }
  const double etn = gam * ect - etaq;
  const double tr = pn.ennuc(n) - am(k1), tn = etn - am(k2);
  double ekefrr, ekabfe;
  if (ip.lrsedp) {
    const double h = tr + tn > 0 ? (e2.potinc + q) / (tr + tn) : 0.0;
    ekefrr = tr * (1 - h);
    ekabfe = tn * (1 - h) + g.bnenrg(jo, k);
    if (ip.lsacou) {
      ekefrr += upo;
      ekabfe += uto;
    }
  } else if (ip.lsacou) {
    ekefrr = tr - vpp + upo;
    ekabfe = tn - vtt + uto + g.bnenrg(jo, k) - q;
  } else {
    ekefrr = tr - e2.vprwll;
    ekabfe = tn - wt + g.bnenrg(jo, k) - q;
  }
  const double vr = pt.ibar(kpr) != 0
                        ? -vpobrs(k1, ekefrr, ekfloc, coul(c), rtmloc)
                        : -vpomrs(k1, ekefrr, rhploc, rhnloc, coul(c), rlploc, rlsloc);
  pn.ennuc(n) = ekefrr + vr + am(k1);
  if (am(k1) >= pn.ennuc(n)) return reject();
  e2.potout = ip.lsacou ? vr + upo : vr;
  const double trn = pn.ennuc(n) - am(k1);
  const double fr = pn.pnucl(n) > 0 ? std::sqrt((2 * am(k1) + trn) * trn) / pn.pnucl(n) : 0.0;
  pn.bstnuc(n) = g.bnenrg(3, k);
  taucms[0] = am(k1) * tau0;
  pn.ekfnuc(n) = vr - g.bnenrg(3, k);
  pn.xstnuc(n) = e2.ximptr;
  pn.ystnuc(n) = e2.yimptr;
  pn.zstnuc(n) = e2.zimptr;
  pn.rstnuc(n) = std::abs(e2.rimptr);
  pn.isfnuc(n) = c;
  pn.rhnucl(n, 1) = e3.rhonct(1);
  pn.rhnucl(n, 2) = e3.rhonct(2);

  // 10. The outgoing nucleon.
  const int m = append_cascade_entry("RSNNUC");
  pn.kpnucl(m) = k2;
  pn.krsnce(m) = 0;
  pn.kionpr(m) = 0;
  pn.krfnuc(m) = krflin + 1;
  e2.potout -= q;
  const double vn = -vponuc(jo, ekabfe, ekfout, coul(s), mass_ratio(jo, s));
  e2.potout += vn;
  if (ip.lsacou) e2.potout += uto;
  pn.ennuc(m) = ekabfe + vn - g.bnenrg(jo, k) + am(k2);
  pn.bstnuc(m) = g.bnenrg(jo, k);
  taucms[1] = am(k2) * tau0;
  if (ekabfe <= dpauli || am(k2) >= pn.ennuc(m)) return reject();
  pn.ekfnuc(m) = vn - g.bnenrg(jo, k);
  const double h2 = ect - etaq / (1 + gam);
  pn.pxnucl(m) = eta.x * h2 - qv.x;
  pn.pynucl(m) = eta.y * h2 - qv.y;
  pn.pznucl(m) = eta.z * h2 - qv.z;
  pn.pnucl(m) = norm({pn.pxnucl(m), pn.pynucl(m), pn.pznucl(m)});
  const double fn =
      pn.pnucl(m) > 0 ? std::sqrt(pn.ennuc(m) * pn.ennuc(m) - am(k2) * am(k2)) / pn.pnucl(m) : 0.0;
  pn.xstnuc(m) = g.ximpcj(1, k);
  pn.ystnuc(m) = g.yimpcj(1, k);
  pn.zstnuc(m) = g.zimpcj(1, k);
  pn.rstnuc(m) = std::abs(g.rimpcj(1, k));
  pn.isfnuc(m) = s;
  pn.rhnucl(m, 1) = g.rhoncj(1, 1, k);
  pn.rhnucl(m, 2) = g.rhoncj(2, 1, k);

  // 11. Momenta that fit the new energies.
  if (ip.linvrs) {
    for (auto [i, fac] : {std::pair{n, fr}, std::pair{m, fn}}) {
      pn.pxnucl(i) *= fac;
      pn.pynucl(i) *= fac;
      pn.pznucl(i) *= fac;
      pn.pnucl(i) *= fac;
    }
  } else {
    // The pair is closed again at the new energies about its own total momentum.
    const double ep = pn.ennuc(n) + pn.ennuc(m);
    const double um2 = (ep - r.ptres) * (ep + r.ptres);
    const double um = std::sqrt(std::max(0.0, um2));
    if (am(k1) + am(k2) >= um) return reject();
    gam = ep / um;
    eta = {r.pxres / um, r.pyres / um, r.pzres / um};
    etaeta = r.ptres / um;
    const V3 pnv{pn.pxnucl(n), pn.pynucl(n), pn.pznucl(n)};
    const double cpar = r.ptres2 > 0 ? dot(eta, pnv) * um2 / r.ptres2 : 0.0;
    V3 w{pnv.x - eta.x * cpar, pnv.y - eta.y * cpar, pnv.z - eta.z * cpar};
    const double wn = norm(w);
    if (wn > tiny) {
      w = {w.x / wn, w.y / wn, w.z / wn};
    } else {
      raco(w.x, w.y, w.z);
    }
    const double e1 = (am(k1) * am(k1) - am(k2) * am(k2) + um2) / (2 * um), e2c = um - e1;
    const double ps = std::sqrt(std::max(0.0, e1 * e1 - am(k1) * am(k1)));
    const double lo = gam * e1 - etaeta * ps, hi = gam * e1 + etaeta * ps;
    if (pn.ennuc(n) < lo || pn.ennuc(n) > hi || !(etaeta * ps > 0)) return reject();
    const double ct = (pn.ennuc(n) - gam * e1) / (etaeta * ps);
    const double st = std::sqrt(std::max(0.0, (1 + ct) * (1 - ct)));
    const double a = ps * ct / etaeta;
    const V3 qp{a * eta.x + ps * st * w.x, a * eta.y + ps * st * w.y, a * eta.z + ps * st * w.z};
    const double eq = dot(eta, qp);
    const double g1 = eq / (1 + gam) + e1, g2 = e2c - eq / (1 + gam);
    pn.pxnucl(n) = qp.x + eta.x * g1;
    pn.pynucl(n) = qp.y + eta.y * g1;
    pn.pznucl(n) = qp.z + eta.z * g1;
    pn.pxnucl(m) = eta.x * g2 - qp.x;
    pn.pynucl(m) = eta.y * g2 - qp.y;
    pn.pznucl(m) = eta.z * g2 - qp.z;
    for (int i : {n, m}) pn.pnucl(i) = norm({pn.pxnucl(i), pn.pynucl(i), pn.pznucl(i)});
  }

  // 12. Balance and momentum transfers.
  e2.potout = (pn.ennuc(n) - am(k1)) + (pn.ennuc(m) - am(k2)) - e2.ekecon;
  if (ip.jflgft(4, 1) != 0) {
    auto q2 = [](V3 d, double e) { return std::abs(dot(d, d) - e * e); };
    const double qr = q2({pp.x - pn.pxnucl(n), pp.y - pn.pynucl(n), pp.z - pn.pznucl(n)},
                         mp + e2.ekewll - pn.ennuc(n));
    if (qr > qsq) taucms[0] *= qsq / qr;
    const double qn = q2({pf.x - pn.pxnucl(m), pf.y - pn.pynucl(m), pf.z - pn.pznucl(m)},
                         am(knu) + g.ekferj(1, k) - pn.ennuc(m));
    if (qn > qsq) taucms[1] *= qsq / qn;
  }

  // 13. Hole and collision record.
  record_single_hole(ikpmx, lbimpc, icycl, nhole, knu + 1000 * kpr);
  const double crrave = 0, delftc = 0, declen = 0, harftc = 0;
  g.amcrea(k) += am(k1) + am(k2) - mn - mp;
  const Nucgii& h = nucgii;
  const int iu = h.nuscin(k);

  // 14. Formation and correlation data of the products.
  const double rhocmp = vp.rhoeff(1, 1) + vp.rhoeff(1, 2);
  const int sh = std::clamp(s, 1, 100);
  const double rhonow = vp.rhoeff(sh, 1) + vp.rhoeff(sh, 2);
  for (int jp = 1; jp <= 2; ++jp) {
    const int i = npncld + jp;
    pn.xlcnuc(i) = pn.xstnuc(i);
    pn.ylcnuc(i) = pn.ystnuc(i);
    pn.zlcnuc(i) = pn.zstnuc(i);
    pn.slcnuc(i) = knu == 1 ? e2.sigmap : e2.sigman;
    pn.agenuc(i) = h.agexin(iu, k);
    pn.freepa(i) = rnccrr(pn.kpnucl(i), rhonow, rhocmp, 0.0, false);
    const int kprnuc = jp == 1 ? pn.kpnucl(i) : -pn.kpnucl(i);
    const double ptr =
        etaeta > 0 ? norm(cross({pn.pxnucl(i), pn.pynucl(i), pn.pznucl(i)}, eta)) / etaeta : 0.0;
    const double tauf = rtaufr(kprnuc, am(pn.kpnucl(i)), rhonow, pn.pnucl(i), pn.taufor,
                               taucms[jp - 1], ptr, pn.amrsft, false);
    if (knu == 1) {
      pn.crrpan(i) = 100;
      pn.crrpap(i) = crrave;
    } else {
      pn.crrpap(i) = 100;
      pn.crrpan(i) = crrave;
    }
    double mu = am(pn.kpnucl(i));
    if (mu <= tiny) mu = pn.pnucl(i);
    pn.taufpa(i) = pn.pnucl(i) > 0 ? tauf * mu / pn.pnucl(i) : 0.0;
    pn.ilinuc(i, k) = iu;
    pn.latauf(i) = false;
  }

  // 15. Closing.
  e2.wllred = 1;
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, crrave, delftc,
                   declen, harftc, taucms.data());
}

} // namespace voran
