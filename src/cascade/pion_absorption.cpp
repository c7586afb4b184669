// Absorption of a pion inside the nucleus on two nucleons, in flight or at rest (pi N1 N2 -> N'1
// N'2, the first nucleon taking the pion's charge), with the angular distribution of two-body
// absorption and Pauli blocking; and the radiative capture of a stopped negative pion on one
// proton (pi- p -> n gamma).
#include <algorithm>
#include <array>
#include <cmath>

#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/configuration_corrections.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/nucleon_levels.hpp"
#include "hadronic/resonance_model.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double tiny = 5e-16;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(double c, V3 a) { return {c * a.x, c * a.y, c * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }

double gm(long i) { return blnkcm.dget(i); }

V3 momentum(int i) { return {parnuc.pxnucl(i), parnuc.pynucl(i), parnuc.pznucl(i)}; }
void set_momentum(int i, V3 p) {
  parnuc.pxnucl(i) = p.x;
  parnuc.pynucl(i) = p.y;
  parnuc.pznucl(i) = p.z;
  parnuc.pnucl(i) = norm(p);
}
void scale_momentum(int i, double c) {
  parnuc.pxnucl(i) *= c;
  parnuc.pynucl(i) *= c;
  parnuc.pznucl(i) *= c;
  parnuc.pnucl(i) *= c;
}

// The lab momentum of the first (sign +1) or second (-1) product of a two-body split with
// centre-of-mass energy e and momentum ps, in the frame eta, gamma.
V3 boosted(V3 eta, double gam, V3 ps, double e, double sign) {
  return (sign * dot(eta, ps) / (1 + gam) + e) * eta + sign * ps;
}

// The pair a, b closed again about the system's momentum at their present energies; false
// when no direction fits.
bool rebalance(int a, int b, double ma, double mb) {
  Parnuc& pn = parnuc;
  const Resnuc& r = resnuc;
  const double s = pn.ennuc(a) + pn.ennuc(b);
  const double p = std::sqrt(r.ptres2);
  const double m = std::sqrt(std::max(0.0, (s - p) * (s + p)));
  if (ma + mb >= m || !(p > 0)) return false;
  const double gam = s / m;
  const V3 eta{r.pxres / m, r.pyres / m, r.pzres / m};
  const double etaeta = p / m;
  const V3 ph = (1.0 / (etaeta * m)) * V3{r.pxres, r.pyres, r.pzres};
  const V3 pa = momentum(a);
  V3 u = pa - dot(pa, ph) * ph;
  const double un = norm(u);
  if (un <= tiny) {
    raco(u.x, u.y, u.z);
  } else {
    u = (1.0 / un) * u;
  }
  const double ea = (m * m + ma * ma - mb * mb) / (2 * m), eb = m - ea;
  const double ps = std::sqrt(std::max(0.0, (ea - ma) * (ea + ma)));
  const double l = gam * ea, d = etaeta * ps;
  if (pn.ennuc(a) > l + d || pn.ennuc(a) < l - d || !(d > 0)) return false;
  const double ct = (pn.ennuc(a) - l) / d;
  const double st = std::sqrt(std::max(0.0, (1 - ct) * (1 + ct)));
  const V3 pv = ps * ct * ph + ps * st * u;
  set_momentum(a, boosted(eta, gam, pv, ea, 1));
  set_momentum(b, boosted(eta, gam, pv, eb, -1));
  return true;
}

// Formation time of product entry i (the first product, npncld + 1, as itself, the others as
// secondaries) in the medium of density rnow, from its momentum across eta (length etaeta).
void set_formation_time(int i, int npncld, double rnow, V3 eta, double etaeta) {
  Parnuc& pn = parnuc;
  const V3 pi = momentum(i);
  const V3 cr{pi.y * eta.z - pi.z * eta.y, pi.z * eta.x - pi.x * eta.z,
              pi.x * eta.y - pi.y * eta.x};
  const double ptr = etaeta > 1e-30 ? norm(cr) / etaeta : 0.0;
  const int code = i == npncld + 1 ? pn.kpnucl(i) : -pn.kpnucl(i);
  const double tau = rtaufr(code, part.am(pn.kpnucl(i)), rnow, pn.pnucl(i), pn.tfrabs, -1.0, ptr,
                            pn.amrsft, false);
  double mm = part.am(pn.kpnucl(i));
  if (mm <= tiny) mm = pn.pnucl(i);
  pn.taufpa(i) = pn.pnucl(i) > 0 ? mm * tau / pn.pnucl(i) : 0.0;
}

// Hole record of the n struck nucleons of slot k of an absorption; stops routine when the
// collision or hole table is full.  Result: the collision's index.
int record_absorption_holes(const char* routine, int k, int n, bool lbimpc, int ikpmx) {
  Nucgii& h = nucgii;
  const Nucgeo& g = nucgeo;
  if (h.nuscin(k) >= nucgiidim::mxscat) flabrt(routine, "TOO MANY COLLISIONS (NUCGII)");
  if (h.nhlexp(k) + n > nucgiidim::mxhole) flabrt(routine, "TOO MANY HOLES (NUCGII)");
  const int s = ++h.nuscin(k);
  h.nncexi(s, k) = n;
  for (int j = 1; j <= n; ++j) {
    h.ncexpi(j, s, k) = g.knucij(j, k);
    h.isexin(j, s, k) = g.isftaj(j, k);
    h.xexpin(j, s, k) = g.ximpcj(j, k);
    h.yexpin(j, s, k) = g.yimpcj(j, k);
    h.zexpin(j, s, k) = g.zimpcj(j, k);
  }
  h.agexin(s, k) = lbimpc ? nucge3.agepri : parnuc.agenuc(ikpmx);
  return s;
}

} // namespace

void pioabs(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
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
  const Nucdat& nd = nucdat;
  const int k = currpt.iptcur;
  auto coul = [&](int s) { return gm(t.isfcot(k) + s); };
  auto mass_ratio = [&](int n, int s) { return gm((n - 1) * t.mvsfbn(k) + t.isfvet(k) + s); };
  auto dens = [&](int kind, int s) { return gm((kind == 1 ? t.isfrpt(k) : t.isfrnt(k)) + s); };

  ltrnxt = false;
  const int npncld = pn.npnuc;
  const int isfsav = e3.isfcol;
  if (!f.labrst && !f.labsrp) rt::stop(" STOP:PIOABS-NOT-LABRST-LABSRP", rt::kExitError);
  auto reject = [&]() {
    f.labrst = f.labsrp = false;
    pn.npnuc = npncld;
    ltrnxt = true;
  };
  const int kpi = e3.kprin;
  const int ntg = g.ntargt(k);
  const int knu1 = g.knucij(1, k);
  const int isftar = g.isftaj(1, k);
  double vtrwll, potinc;
  int o1, t1, nholes;
  V3 eta;
  double etaeta;
  int i1, i2;

  if (ntg == 1) {
    // Radiative capture of a stopped negative pion on a proton.
    if (!f.labrst) rt::stop("???_rad_flight_abs", rt::kExitError);
    // Only a proton can capture the pion radiatively; another choice is refused.
    if (knu1 != 1) return reject();
    remember_entry_point(lbimpc);
    t1 = 1;
    o1 = 2;
    f.labrst = f.labsrp = false;
    const double vt =
        vponuc(1, vp.efabun(1, k), g.ekfimj(1, k), coul(isftar), mass_ratio(1, isftar));
    vtrwll = g.ekfexj(1, k) - vt;
    if (ip.labvpr) {
      r.eres -= e2.vprwll;
      potinc = vtrwll;
    } else {
      potinc = vtrwll + e2.vprwll;
    }
    e2.potinc = potinc;
    const double ef = fekfnc(isftar, 2);
    erecmn = 0;
    r.ptres = std::sqrt(r.ptres2);
    const double m2 = (r.eres - r.ptres) * (r.eres + r.ptres);
    if (!(m2 > 0)) return reject();
    const double m = std::sqrt(m2);
    const double gam = r.eres / m;
    eta = {r.pxres / m, r.pyres / m, r.pzres / m};
    etaeta = r.ptres / m;
    const double en = (nd.amnusq(2) + m2) / (2 * m);
    const double ps = m - en;
    // A system at or below the neutron mass leaves no photon.
    if (!(ps > 0)) return reject();
    V3 u;
    raco(u.x, u.y, u.z);
    const V3 pv = ps * u;
    i1 = append_cascade_entry("PIOABS");
    pn.kpnucl(i1) = 7;
    pn.krsnce(i1) = pn.kionpr(i1) = 0;
    pn.krfnuc(i1) = krflin + 1;
    pn.ennuc(i1) = gam * ps + dot(eta, pv);
    const V3 pg = boosted(eta, gam, pv, ps, 1);
    double sg = 0, sn = 0, rho = 1;
    if (!ip.labvpr) {
      const double u0 = r.eres - nd.amnucl(2);
      sg = pn.ennuc(i1) * e2.vprwll / u0;
      sn = e2.vprwll - sg;
      rho = (pn.ennuc(i1) - sg) / pn.ennuc(i1);
    }
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    const Cmblnc& b = cmblnc;
    const V3 prest = V3{b.pxttot, b.pyttot, b.pzttot} - pg;
    const double erest = b.ettot - pn.ennuc(i1) - sg;
    if (erest * erest - rho * rho * dot(prest, prest) < r.amnres * r.amnres) return reject();
    set_momentum(i1, pg);
    pn.pnucl(i1) = pn.ennuc(i1);
    pn.ekfnuc(i1) = -1e30;
    pn.xstnuc(i1) = e2.ximptr;
    pn.ystnuc(i1) = e2.yimptr;
    pn.zstnuc(i1) = e2.zimptr;
    pn.rstnuc(i1) = std::abs(e2.rimptr);
    pn.bstnuc(i1) = 0;
    pn.isfnuc(i1) = e3.isfcol;
    pn.rhnucl(i1, 1) = e3.rhonct(1);
    pn.rhnucl(i1, 2) = e3.rhonct(2);
    i2 = append_cascade_entry("PIOABS");
    pn.kpnucl(i2) = 8;
    pn.krsnce(i2) = pn.kionpr(i2) = 0;
    pn.krfnuc(i2) = krflin + 1;
    pn.ennuc(i2) = gam * en - dot(eta, pv);
    const double mn = pt.am(8);
    const double enb = pn.ennuc(i2) - mn - vtrwll - sn + g.bnenrg(2, k);
    if (g.defnuc(2, k) > enb) return reject();
    set_momentum(i2, boosted(eta, gam, pv, en, -1));
    pn.xstnuc(i2) = g.ximpcj(1, k);
    pn.ystnuc(i2) = g.yimpcj(1, k);
    pn.zstnuc(i2) = g.zimpcj(1, k);
    pn.rstnuc(i2) = std::abs(g.rimpcj(1, k));
    pn.bstnuc(i2) = g.bnenrg(2, k);
    pn.isfnuc(i2) = isftar;
    pn.rhnucl(i2, 1) = g.rhoncj(1, 1, k);
    pn.rhnucl(i2, 2) = g.rhoncj(2, 1, k);
    pn.ennuc(i1) -= sg;
    // A photon left without energy by its share of the pion's well rejects the capture.
    if (!(pn.ennuc(i1) > 0)) return reject();
    const double vn = vponuc(2, enb, ef, coul(isftar), mass_ratio(2, isftar));
    pn.ekfnuc(i2) = -vn - g.bnenrg(2, k);
    e2.potout = -vn;
    pn.ennuc(i2) = pn.ennuc(i2) - vn - vtrwll - sn;
    if (!(pn.ennuc(i2) > mn)) return reject();
    if (ip.linvpi) {
      scale_momentum(i1, rho);
      pn.pnucl(i1) = pn.ennuc(i1);
      scale_momentum(i2, std::sqrt((pn.ennuc(i2) - mn) * (pn.ennuc(i2) + mn)) / pn.pnucl(i2));
    } else if (!rebalance(i1, i2, 0.0, mn)) {
      return reject();
    }
    nholes = 1;
  } else {
    // Two-nucleon absorption.
    if (lbimpc) {
      e2.rhomem = (g.rhoimj(1, k) + e2.rhoimt + g.rhoimj(2, k)) / 3;
      e2.ekfmem = (std::max(g.ekfpro(k), 0.0) + g.ekfimj(1, k) + g.ekfimj(2, k)) / 3;
    }
    const int knu2 = g.knucij(2, k);
    t1 = knu1 / 8 + 1;
    const int t2 = knu2 / 8 + 1;
    double ef;
    if (pt.ich(kpi) > 0) {
      o1 = 1;
      ef = fekfnc(isftar, 1);
    } else if (pt.ich(kpi) < 0) {
      o1 = 2;
      ef = fekfnc(isftar, 2);
    } else {
      o1 = t1;
      ef = g.ekfimj(1, k);
    }
    const int o2 = t2;
    const double d1 = g.defnuc(o1, k), d2 = g.defnuc(o2, k);
    const int isfta2 = g.isftaj(2, k);
    const double v1 =
        vponuc(t1, vp.efabun(1, k), g.ekfimj(1, k), coul(isftar), mass_ratio(t1, isftar));
    const double v2 =
        vponuc(t2, vp.efabun(2, k), g.ekfimj(2, k), coul(isfta2), mass_ratio(t2, isfta2));
    vtrwll = g.ekfexj(1, k) - v1;
    const double vtrwl2 = g.ekfexj(2, k) - v2;
    double s1, s2;
    if (ip.labvpr) {
      r.eres -= e2.vprwll;
      s1 = s2 = 0;
      potinc = vtrwll + vtrwl2;
    } else {
      s1 = 0.5 * e2.vprwll;
      s2 = e2.vprwll - s1;
      potinc = vtrwll + vtrwl2 + e2.vprwll;
    }
    e2.potinc = potinc;
    erecmn = 0;
    r.ptres = std::sqrt(r.ptres2);
    const double m = std::sqrt(std::max(0.0, (r.eres - r.ptres) * (r.eres + r.ptres)));
    const double m1 = nd.amnucl(o1), m2 = nd.amnucl(o2);
    if (m1 + m2 > m) return reject();
    const double gam = r.eres / m;
    eta = {r.pxres / m, r.pyres / m, r.pzres / m};
    etaeta = r.ptres / m;
    const double es1 = (m * m + nd.amnusq(o1) - nd.amnusq(o2)) / (2 * m), es2 = m - es1;
    const double ps = std::sqrt(std::max(0.0, (es1 - m1) * (es1 + m1)));
    const int c1 = 7 * (o1 - 1) + 1, c2 = 7 * (o2 - 1) + 1;
    double e1 = 0, e2b = 0;
    V3 pv;
    for (int ipauli = 0;;) {
      V3 dir;
      if (f.labrst && e2.ekecon < 0.001) {
        raco(dir.x, dir.y, dir.z);
      } else {
        // The angle is measured from the pion's direction in the frame with its well restored.
        const double w = r.eres + e2.vprwll;
        const double mc = std::sqrt(std::max(0.0, (w - r.ptres) * (w + r.ptres)));
        const double gc = w / mc;
        const V3 etc{r.pxres / mc, r.pyres / mc, r.pzres / mc};
        const double epi = pt.am(kpi) + e2.ekewll;
        const V3 ppi{e2.pxproj, e2.pyproj, e2.pzproj};
        const double eps = gc * epi - dot(etc, ppi);
        const V3 q = ppi - (epi - dot(etc, ppi) / (1 + gc)) * etc;
        const double qn = norm(q);
        const double m2pair = std::sqrt(std::max(0.0, (mc - eps - qn) * (mc - eps + qn)));
        const double ct = cstabs(kpi, knu1, knu2, c1, mc, m2pair);
        const double st = std::sqrt(std::max(0.0, (1 - ct) * (1 + ct)));
        double x = 0, y = 0;
        for (int n = 0;; ++n) {
          if (n >= 100000) flabrt("PIOABS", "AZIMUTH NOT FOUND");
          x = 2 * flrndm() - 1;
          y = 2 * flrndm() - 1;
          if (x * x + y * y <= 1 && x * x + y * y > 0) break;
        }
        const double sp = 2 * x * y / (x * x + y * y), cp = (x * x - y * y) / (x * x + y * y);
        const V3 ax = qn > 0 ? (1.0 / qn) * q : V3{0, 0, 1};
        // The axis's transverse length from its own components: 1 - z^2 of an axis along z up
        // to rounding is not zero while x and y are, and the rotation would lose the angle.
        const double s0sq = ax.x * ax.x + ax.y * ax.y;
        if (s0sq < 2.5e-31) {
          dir = {cp * st, sp * st, ax.z * ct};
        } else {
          const double s0 = std::sqrt(s0sq), u = cp * st, v = sp * st;
          dir = {u * (ax.x / s0) * ax.z - v * (ax.y / s0) + ax.x * ct,
                 u * (ax.y / s0) * ax.z + v * (ax.x / s0) + ax.y * ct, ax.z * ct - u * s0};
        }
      }
      pv = ps * dir;
      i1 = append_cascade_entry("PIOABS");
      i2 = append_cascade_entry("PIOABS");
      for (int i : {i1, i2}) {
        pn.krsnce(i) = pn.kionpr(i) = 0;
        pn.krfnuc(i) = krflin + 1;
      }
      pn.kpnucl(i1) = c1;
      pn.kpnucl(i2) = c2;
      pn.ennuc(i1) = gam * es1 + dot(eta, pv);
      pn.ennuc(i2) = gam * es2 - dot(eta, pv);
      const double tk1 = pn.ennuc(i1) - m1, tk2 = pn.ennuc(i2) - m2;
      if (ip.lncedp) {
        const double h = (potinc + s1 + s2) / (tk1 + tk2);
        e1 = tk1 * (1 - h) + g.bnenrg(o1, k);
        e2b = tk2 * (1 - h) + g.bnenrg(o2, k);
      } else {
        e1 = tk1 - vtrwll - s1 + g.bnenrg(o1, k);
        e2b = tk2 - vtrwl2 - s2 + g.bnenrg(o2, k);
      }
      if (!(d1 > e1 || d2 > e2b)) break;
      ++ipauli;
      pn.npnuc = npncld;
      if (!(ipauli <= 9 && f.labsrp)) return reject();
    }
    f.labrst = f.labsrp = false;
    set_momentum(i1, boosted(eta, gam, pv, es1, 1));
    pn.xstnuc(i1) = g.ximpcj(1, k);
    pn.ystnuc(i1) = g.yimpcj(1, k);
    pn.zstnuc(i1) = g.zimpcj(1, k);
    pn.bstnuc(i1) = g.bnenrg(o1, k);
    pn.rstnuc(i1) = std::abs(g.rimpcj(1, k));
    pn.isfnuc(i1) = isftar;
    pn.rhnucl(i1, 1) = g.rhoncj(1, 1, k);
    pn.rhnucl(i1, 2) = g.rhoncj(2, 1, k);
    set_momentum(i2, boosted(eta, gam, pv, es2, -1));
    pn.xstnuc(i2) = g.ximpcj(2, k);
    pn.ystnuc(i2) = g.yimpcj(2, k);
    pn.zstnuc(i2) = g.zimpcj(2, k);
    pn.bstnuc(i2) = g.bnenrg(o2, k);
    pn.rstnuc(i2) = std::abs(g.rimpcj(2, k));
    pn.isfnuc(i2) = isfta2;
    pn.rhnucl(i2, 1) = g.rhoncj(1, 2, k);
    pn.rhnucl(i2, 2) = g.rhoncj(2, 2, k);
    const double vb = vponuc(t2, e2b, g.ekfimj(2, k), coul(isfta2), mass_ratio(t2, isfta2));
    pn.ekfnuc(i2) = -vb - g.bnenrg(o2, k);
    e2.potout = -vb;
    pn.ennuc(i2) = e2b + m2 - vb - g.bnenrg(o2, k);
    const double va = vponuc(o1, e1, ef, coul(isftar), mass_ratio(o1, isftar));
    pn.ekfnuc(i1) = -va - g.bnenrg(o1, k);
    e2.potout -= va;
    pn.ennuc(i1) = e1 + m1 - va - g.bnenrg(o1, k);
    // A product at or below its mass in its potential rejects the absorption.
    if (!(pn.ennuc(i1) > m1) || !(pn.ennuc(i2) > m2)) return reject();
    if (ip.linvpi) {
      for (int i : {i1, i2}) {
        const double mi = i == i1 ? m1 : m2;
        scale_momentum(i, std::sqrt((pn.ennuc(i) - mi) * (pn.ennuc(i) + mi)) / pn.pnucl(i));
      }
    } else if (!rebalance(i1, i2, m1, m2)) {
      return reject();
    }
    nholes = 2;
  }

  // Holes.
  Nucgii& h = nucgii;
  const int s = record_absorption_holes("PIOABS", k, nholes, lbimpc, ikpmx);
  nhole += ntg;
  ++icycl;
  h.isctyp(s, k) = nholes == 1 ? -(1000 * kpi + knu1) : -(1000 * kpi + 10 * knu1 + g.knucij(2, k));
  if (s == 1) h.iprtyp = h.isctyp(1, k);
  if (nholes == 2) ++g.iabcou(k);
  for (int j = 1; j <= nholes; ++j) h.holexp(++h.nhlexp(k), k) = -vp.efabun(j, k);
  const double ekp = std::max(g.ekfpro(k), 0.0);
  if (nholes == 1) {
    for (int kind = 1; kind <= 2; ++kind)
      h.rhoexp(kind, k) += 0.5 * (dens(kind, e3.isfcol) + dens(kind, isftar));
    h.ekfexp(k) += 0.5 * (ekp + g.ekfimj(1, k));
    g.amcrea(k) += pt.am(8) - pt.am(kpi) - g.bnenrg(2, k) + g.bnenrg(1, k);
  } else {
    for (int kind = 1; kind <= 2; ++kind) {
      const double mean =
          (dens(kind, e3.isfcol) + dens(kind, isftar) + dens(kind, g.isftaj(2, k))) / 3;
      h.rhoexp(kind, k) += 2 * mean;
    }
    h.ekfexp(k) += 2.0 / 3.0 * (ekp + g.ekfimj(1, k) + g.ekfimj(2, k));
    g.amcrea(k) += pt.am(pn.kpnucl(i1)) + pt.am(pn.kpnucl(i2)) - pt.am(knu1) -
                   pt.am(g.knucij(2, k)) - pt.am(kpi) - g.bnenrg(o1, k) + g.bnenrg(t1, k);
  }

  // Registration of the products.
  const int ktk1 = knu1, ktk2 = nholes == 2 ? g.knucij(2, k) : knu1;
  for (int i = npncld + 1; i <= pn.npnuc; ++i) {
    pn.xlcnuc(i) = pn.xstnuc(i);
    pn.ylcnuc(i) = pn.ystnuc(i);
    pn.zlcnuc(i) = pn.zstnuc(i);
    pn.slcnuc(i) = knu1 == 1 ? e2.sigmap : e2.sigman;
    pn.agenuc(i) = h.agexin(h.nuscin(k), k);
    const int sh1 = std::clamp(isftar, 1, 100);
    double rnow = vp.rhoeff(sh1, 1) + vp.rhoeff(sh1, 2);
    double rref = vp.rhoeff(1, 1) + vp.rhoeff(1, 2);
    if (ntg == 2) {
      const int sh2 = std::clamp(g.isftaj(2, k), 1, 100);
      rnow += vp.rhoeff(sh2, 1) + vp.rhoeff(sh2, 2);
      rref *= 2;
    }
    pn.freepa(i) = rnccrr(pn.kpnucl(i), rnow, rref, 0.0, false);
    set_formation_time(i, npncld, rnow, eta, etaeta);
    const bool protons = ktk1 == 1 || ktk2 == 1, neutrons = ktk1 == 8 || ktk2 == 8;
    pn.crrpap(i) = protons ? 0.0 : 100.0;
    pn.crrpan(i) = neutrons ? 0.0 : 100.0;
    pn.ilinuc(i, k) = h.nuscin(k);
    pn.latauf(i) = false;
  }
  const std::array<double, 5> taucms{-1, -1, -1, -1, -1};
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, 0.0, 0.0,
                   f.dftabs, 0.0, taucms.data());
}

void piabth(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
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
  const Nucdat& nd = nucdat;
  const int k = currpt.iptcur;
  auto coul = [&](int s) { return gm(t.isfcot(k) + s); };
  auto mass_ratio = [&](int n, int s) { return gm((n - 1) * t.mvsfbn(k) + t.isfvet(k) + s); };
  auto dens = [&](int kind, int s) { return gm((kind == 1 ? t.isfrpt(k) : t.isfrnt(k)) + s); };

  ltrnxt = false;
  const int npncld = pn.npnuc;
  const int isfsav = e3.isfcol;
  if (!f.labsth) rt::stop(" STOP:PIABTH-NOT-LABSTH", rt::kExitError);
  f.labsth = false;
  auto reject = [&]() {
    pn.npnuc = npncld;
    ltrnxt = true;
  };
  const int kpi = e3.kprin;
  if (lbimpc) {
    e2.rhomem = (g.rhoimj(1, k) + e2.rhoimt + g.rhoimj(2, k)) / 3;
    e2.ekfmem = (std::max(g.ekfpro(k), 0.0) + g.ekfimj(1, k) + g.ekfimj(2, k)) / 3;
  }
  std::array<int, 3> tk{}, ok{}, sh{};
  for (int j = 0; j < 3; ++j) {
    tk[j] = g.knucij(j + 1, k) / 8 + 1;
    ok[j] = tk[j];
    sh[j] = g.isftaj(j + 1, k);
  }
  double ef;
  if (pt.ich(kpi) > 0) {
    ok[0] = 1;
    ef = fekfnc(sh[0], 1);
  } else if (pt.ich(kpi) < 0) {
    ok[0] = 2;
    ef = fekfnc(sh[0], 2);
  } else {
    ef = g.ekfimj(1, k);
  }
  std::array<double, 3> d{}, w{}, sj{}, m{};
  double potinc = 0;
  for (int j = 0; j < 3; ++j) {
    d[j] = g.defnuc(ok[j], k);
    const double v = vponuc(tk[j], vp.efabun(j + 1, k), g.ekfimj(j + 1, k), coul(sh[j]),
                            mass_ratio(tk[j], sh[j]));
    w[j] = g.ekfexj(j + 1, k) - v;
    potinc += w[j];
    m[j] = nd.amnucl(ok[j]);
  }
  if (ip.labvpr) {
    r.eres -= e2.vprwll;
  } else {
    for (double& x : sj) x = e2.vprwll / 3;
    potinc += e2.vprwll;
  }
  e2.potinc = potinc;
  erecmn = 0;
  r.ptres = std::sqrt(r.ptres2);
  const double mm = std::sqrt(std::max(0.0, (r.eres - r.ptres) * (r.eres + r.ptres)));
  if (m[0] + m[1] + m[2] >= mm) return reject();
  const double gam = r.eres / mm;
  const V3 eta{r.pxres / mm, r.pyres / mm, r.pzres / mm};
  const double etaeta = r.ptres / mm;
  std::array<double, 3> es{}, e{};
  std::array<V3, 3> ps{};
  for (int ipauli = 0;;) {
    std::array<double, 3> pc{}, cd{}, sd{}, cf{}, sf{};
    bool lfailr = false;
    cms3dc(mm, es[0], es[1], es[2], pc[0], pc[1], pc[2], cd[0], sd[0], cf[0], sf[0], cd[1], sd[1],
           cf[1], sf[1], cd[2], sd[2], cf[2], sf[2], m[0], m[1], m[2], lfailr);
    if (lfailr) return reject();
    for (int j = 0; j < 3; ++j) {
      ps[j] = {pc[j] * sd[j] * cf[j], pc[j] * sd[j] * sf[j], pc[j] * cd[j]};
      const int i = append_cascade_entry("PIABTH");
      pn.kpnucl(i) = 7 * (ok[j] - 1) + 1;
      pn.krsnce(i) = pn.kionpr(i) = 0;
      pn.krfnuc(i) = krflin + 1;
      pn.ennuc(i) = gam * es[j] + dot(eta, ps[j]);
    }
    double tsum = 0;
    for (int j = 0; j < 3; ++j) tsum += pn.ennuc(npncld + 1 + j) - m[j];
    bool blocked = false;
    for (int j = 0; j < 3; ++j) {
      const double tj = pn.ennuc(npncld + 1 + j) - m[j];
      if (ip.lncedp) {
        const double h = (potinc + sj[0] + sj[1] + sj[2]) / tsum;
        e[j] = tj * (1 - h) + g.bnenrg(ok[j], k);
      } else {
        e[j] = tj - w[j] - sj[j] + g.bnenrg(ok[j], k);
      }
      blocked = blocked || d[j] > e[j];
    }
    if (!blocked) break;
    ++ipauli;
    pn.npnuc = npncld;
    if (ipauli > 10) return reject();
  }
  e2.potout = 0;
  for (int j = 0; j < 3; ++j) {
    const int i = npncld + 1 + j;
    set_momentum(i, boosted(eta, gam, ps[j], es[j], 1));
    pn.xstnuc(i) = g.ximpcj(j + 1, k);
    pn.ystnuc(i) = g.yimpcj(j + 1, k);
    pn.zstnuc(i) = g.zimpcj(j + 1, k);
    pn.rstnuc(i) = std::abs(g.rimpcj(j + 1, k));
    pn.isfnuc(i) = sh[j];
    pn.rhnucl(i, 1) = g.rhoncj(1, j + 1, k);
    pn.rhnucl(i, 2) = g.rhoncj(2, j + 1, k);
    pn.bstnuc(i) = g.bnenrg(ok[j], k);
    const double v = vponuc(ok[j], e[j], j == 0 ? ef : g.ekfimj(j + 1, k), coul(sh[j]),
                            mass_ratio(ok[j], sh[j]));
    pn.ekfnuc(i) = -v - g.bnenrg(ok[j], k);
    e2.potout -= v;
    pn.ennuc(i) = e[j] + m[j] - v - g.bnenrg(ok[j], k);
    // A product at or below its mass in its potential rejects the absorption.
    if (!(pn.ennuc(i) > m[j])) return reject();
    scale_momentum(i, std::sqrt((pn.ennuc(i) - m[j]) * (pn.ennuc(i) + m[j])) / pn.pnucl(i));
  }

  // Holes.
  Nucgii& h = nucgii;
  const int s = record_absorption_holes("PIABTH", k, 3, lbimpc, ikpmx);
  nhole += g.ntargt(k);
  ++icycl;
  h.isctyp(s, k) = -(1000 * kpi + 100 * g.knucij(1, k) + 10 * g.knucij(2, k) + g.knucij(3, k));
  if (s == 1) h.iprtyp = h.isctyp(1, k);
  g.iabcou(k) += 2;
  for (int j = 1; j <= 3; ++j) h.holexp(++h.nhlexp(k), k) = -vp.efabun(j, k);
  for (int kind = 1; kind <= 2; ++kind) {
    const double mean =
        (dens(kind, e3.isfcol) + dens(kind, sh[0]) + dens(kind, sh[1]) + dens(kind, sh[2])) / 4;
    h.rhoexp(kind, k) += 3 * mean;
  }
  h.ekfexp(k) +=
      0.75 * (std::max(g.ekfpro(k), 0.0) + g.ekfimj(1, k) + g.ekfimj(2, k) + g.ekfimj(3, k));
  double amsum = 0;
  for (int j = 0; j < 3; ++j) amsum += pt.am(pn.kpnucl(npncld + 1 + j)) - pt.am(g.knucij(j + 1, k));
  g.amcrea(k) += amsum - pt.am(kpi) - g.bnenrg(ok[0], k) + g.bnenrg(tk[0], k);

  // Registration of the products.
  bool protons = false, neutrons = false;
  for (int j = 0; j < 3; ++j) (tk[j] == 1 ? protons : neutrons) = true;
  for (int i = npncld + 1; i <= pn.npnuc; ++i) {
    pn.xlcnuc(i) = pn.xstnuc(i);
    pn.ylcnuc(i) = pn.ystnuc(i);
    pn.zlcnuc(i) = pn.zstnuc(i);
    pn.slcnuc(i) = g.knucij(1, k) == 1 ? e2.sigmap : e2.sigman;
    pn.agenuc(i) = h.agexin(h.nuscin(k), k);
    double rnow = 0;
    for (int j = 0; j < 3; ++j) {
      const int c = std::clamp(sh[j], 1, 100);
      rnow += vp.rhoeff(c, 1) + vp.rhoeff(c, 2);
    }
    const double rref = 3 * (vp.rhoeff(1, 1) + vp.rhoeff(1, 2));
    pn.freepa(i) = rnccrr(pn.kpnucl(i), rnow, rref, 0.0, false);
    set_formation_time(i, npncld, rnow, eta, etaeta);
    pn.crrpap(i) = protons ? 0.0 : 100.0;
    pn.crrpan(i) = neutrons ? 0.0 : 100.0;
    pn.ilinuc(i, k) = h.nuscin(k);
    pn.latauf(i) = false;
  }
  npro0 = std::max(npro0, nprot);
  nneu0 = std::max(nneu0, nneut);
  if (f.lftcur) {
    const std::array<double, 5> taucms{-1, -1, -1, -1, -1};
    crcnfg(icycl, nhole, 0.0, 0.0, f.dftabs, 0.0, taucms.data());
    if (f.lftcac) {
      ltrnxt = true;
      e3.isfcol = isfsav;
      return;
    }
  }
  fxnclv(0.0);
  lbimpc = false;
}

} // namespace voran
