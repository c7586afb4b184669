#include "cascade/deuteron_stripping.hpp"

#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/configuration_corrections.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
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

double pincmp(double ebndng, double amcmps) {
  constexpr double f = 0.1816901138162093; // share of x^2/(1+x^2)^2 below x = 1
  const double p0 = std::sqrt(ebndng * amcmps);
  double u = flrndm();
  const bool core = u < f;
  u = core ? u / f : (u - f) / (1 - f);
  for (int n = 0; n < 100000; ++n) {
    double x = 0, acc = 0;
    if (core) {
      x = std::cbrt(u);
      acc = 1 / ((1 + x * x) * (1 + x * x));
    } else {
      x = std::tan((1 + u) * 0.25 * 3.141592653589793);
      acc = x * x / (1 + x * x);
    }
    const double a = flrndm();
    if (a < acc) return p0 * x;
    // The rejected test number, rescaled, is the next trial's uniform.
    u = (a - acc) / (1 - acc);
  }
  flabrt("PINCMP", "NO MOMENTUM IN 100000 TRIALS");
}

namespace {

constexpr double kRmsdcn = 0.649519052838329; // fm, per axis

// Radial shell of radius r: the first whose outer radius exceeds it, else the outermost.
int shell_of(double r) {
  const int i = currpt.iptcur;
  const int mc = ncsfta.mcsfbn(i);
  for (int k = 1; k <= mc; ++k)
    if (pool_double(ncsfta.isfrat(i) + k) > r) return k;
  return std::max(1, mc);
}

// Shell density of kind k (0 beyond the density tables).
double density(int k, int s) {
  const int i = currpt.iptcur;
  if (s < 1 || s > ncsfta.mrsfbn(i)) return 0;
  return pool_double((k == 1 ? ncsfta.isfrpt(i) : ncsfta.isfrnt(i)) + s);
}
double coulomb(int s) {
  const int i = currpt.iptcur;
  return pool_double(ncsfta.isfcot(i) + std::clamp(s, 1, std::max(1, ncsfta.mcsfbn(i))));
}
double shape(int kind, int s) {
  const int i = currpt.iptcur;
  const int mv = ncsfta.mvsfbn(i);
  if (mv < s) return 1;
  return pool_double(ncsfta.isfvet(i) + (kind - 1) * mv + std::max(1, s));
}

} // namespace

void deustr(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  const int i = currpt.iptcur;
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgeo& g = nucgeo;
  Parnuc& p = parnuc;
  Resnuc& r = resnuc;
  if (g3.ievpre == -1) pstfdm(nucpot.rhoeff(1, 1), nucpot.rhoeff(1, 2));
  if (g3.kprin != -3) flabrt("DEUSTR", "DEUSTR-NOT-A-DEUTERON!");
  ltrnxt = false;
  const int npncld = p.npnuc;
  const int isfsav = g3.isfcol;
  if (!nucflg.ldeust) flabrt("DEUSTR", "DEUSTR-NOT-LDEUST");
  nucflg.ldeust = false;
  const double m1 = part.am(1), m2 = part.am(8);
  const double deubnd = part.am(-3) - m1 - m2;
  const double amhelp = 2 * m1 * m2 / (m1 + m2);

  // Separation of the two nucleons around the interaction point.
  double d[3];
  for (double& c : d) {
    double gs = 0;
    for (int n = 0;; ++n) {
      if (n >= 100000) flabrt("DEUSTR", "NO SEPARATION IN 100000 DRAWS");
      flnrrn(gs);
      if (std::fabs(gs) <= 2) break;
    }
    c = gs * kRmsdcn;
  }
  g.ximpcj(1, i) = g2.ximptr + 0.5 * d[0];
  g.yimpcj(1, i) = g2.yimptr + 0.5 * d[1];
  g.zimpcj(1, i) = g2.zimptr + 0.5 * d[2];
  g2.ximptr -= 0.5 * d[0];
  g2.yimptr -= 0.5 * d[1];
  g2.zimptr -= 0.5 * d[2];
  g.rimpcj(1, i) = std::hypot(g.ximpcj(1, i), g.yimpcj(1, i), g.zimpcj(1, i));
  g2.rimptr = std::hypot(g2.ximptr, g2.yimptr, g2.zimptr);
  // A nucleon beyond the outer shell takes the outermost shell and no density.
  const int isftar = shell_of(g.rimpcj(1, i));
  g.isftaj(1, i) = isftar;
  g.rhoncj(1, 1, i) = density(1, isftar);
  g.rhoncj(2, 1, i) = density(2, isftar);
  g.rhoimj(1, i) = g.rhoncj(1, 1, i) + g.rhoncj(2, 1, i);
  const int isfcll = shell_of(g2.rimptr);
  g3.rhonct(1) = density(1, isfcll);
  g3.rhonct(2) = density(2, isfcll);
  g2.rhoimt = g3.rhonct(1) + g3.rhonct(2);

  erecmn = 0;
  const double vcprji = -coulomb(g3.isfcol), vctrgi = 0;
  const double ef0 = 0.5 * (deubnd + g2.ekecon);
  g2.vprwll = -vponuc(1, ef0, fekfnc(g3.isfcol, 1), -vcprji, shape(1, g3.isfcol));
  double vtrwll = -vponuc(2, ef0, fekfnc(g3.isfcol, 2), -vctrgi, shape(2, g3.isfcol));
  double vprncl = g2.vprwll - vcprji, vtrncl = vtrwll - vctrgi;
  g2.potinc = vprncl + vtrncl;
  r.eres = part.am(-3) + g2.ekewll;
  r.pxres = g2.pxproj;
  r.pyres = g2.pyproj;
  r.pzres = g2.pzproj;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  const double ekfprj = fekfnc(isfcll, 1), ekftrg = fekfnc(isftar, 2);
  const double vcprjo = -coulomb(isfcll), vctrgo = 0;
  const double potin0 = g2.potinc, vprwl0 = g2.vprwll, vtrwl0 = vtrwll, vprnc0 = vprncl,
               vtrnc0 = vtrncl;
  const double bp = g.bnenrg(1, i), bn = g.bnenrg(2, i);

  // Break-up attempts.
  double qx = 0, qy = 0, qz = 0, ecmspr = 0, ecmsne = 0, gam = 1, umo = 0;
  double ex = 0, ey = 0, ez = 0, phelpp = 0, phelpt = 0, efabpr = 0, efabtr = 0;
  const int a = npncld + 1, b = npncld + 2;
  bool ok = false;
  for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
    g2.potinc = potin0;
    g2.vprwll = vprwl0;
    vtrwll = vtrwl0;
    vprncl = vprnc0;
    vtrncl = vtrnc0;
    p.npnuc = npncld;
    const double q = pincmp(std::fabs(deubnd), amhelp);
    raco(qx, qy, qz);
    qx *= q;
    qy *= q;
    qz *= q;
    ecmspr = std::sqrt(m1 * m1 + q * q);
    ecmsne = std::sqrt(m2 * m2 + q * q);
    umo = ecmspr + ecmsne;
    gam = std::sqrt(umo * umo + r.ptres2) / umo;
    ex = r.pxres / umo;
    ey = r.pyres / umo;
    ez = r.pzres / umo;
    const double e = ex * qx + ey * qy + ez * qz;
    phelpp = e / (1 + gam) + ecmspr;
    phelpt = -e / (1 + gam) + ecmsne;
    const double enp = gam * ecmspr + e, enn = gam * ecmsne - e;
    const double ekp = enp - m1, ekn = enn - m2;
    const double vpextr = g2.ekewll - ekp - ekn - deubnd;
    g2.potinc += vpextr;
    vprncl += 0.5 * vpextr;
    vtrncl += 0.5 * vpextr;
    g2.vprwll += 0.5 * vpextr;
    vtrwll += 0.5 * vpextr;
    efabpr = ekp - vprncl - vcprjo + bp;
    efabtr = ekn - vtrncl - vctrgo + bn;
    ok = efabpr > 0 && efabtr > 0;
  }
  auto refuse = [&] {
    ltrnxt = true;
    p.npnuc = npncld;
  };
  if (!ok) return refuse();
  append_cascade_entry("DEUSTR");
  append_cascade_entry("DEUSTR");
  auto identity = [&](int k, int code, double bst) {
    p.kpnucl(k) = code;
    p.krsnce(k) = 0;
    p.kionpr(k) = 0;
    p.krfnuc(k) = krflin + 1;
    p.bstnuc(k) = bst;
  };
  identity(a, 1, bp);
  p.pxnucl(a) = ex * phelpp + qx;
  p.pynucl(a) = ey * phelpp + qy;
  p.pznucl(a) = ez * phelpp + qz;
  p.pnucl(a) = std::hypot(p.pxnucl(a), p.pynucl(a), p.pznucl(a));
  const double v1 = vponuc(1, efabpr, ekfprj, -vcprjo, shape(1, isfcll));
  p.ekfnuc(a) = -v1 - bp;
  g2.potout = -v1 - vcprjo;
  p.ennuc(a) = efabpr + m1 - v1 - bp;
  if (!(p.ennuc(a) > m1) || !(p.pnucl(a) > 0)) return refuse();
  phelpp = std::sqrt(p.ennuc(a) * p.ennuc(a) - m1 * m1) / p.pnucl(a);
  p.xstnuc(a) = g2.ximptr;
  p.ystnuc(a) = g2.yimptr;
  p.zstnuc(a) = g2.zimptr;
  p.rstnuc(a) = std::fabs(g2.rimptr);
  p.isfnuc(a) = isfcll;
  p.rhnucl(a, 1) = g3.rhonct(1);
  p.rhnucl(a, 2) = g3.rhonct(2);
  identity(b, 8, bn);
  p.pxnucl(b) = ex * phelpt - qx;
  p.pynucl(b) = ey * phelpt - qy;
  p.pznucl(b) = ez * phelpt - qz;
  p.pnucl(b) = std::hypot(p.pxnucl(b), p.pynucl(b), p.pznucl(b));
  const double v2 = vponuc(2, efabtr, ekftrg, -vctrgo, shape(2, isftar));
  p.ekfnuc(b) = -v2 - bn;
  // The neutron's exit well joins the proton's in the exit sum.
  g2.potout += -v2 - vctrgo;
  p.ennuc(b) = efabtr + m2 - v2 - bn;
  if (!(p.ennuc(b) > m2) || !(p.pnucl(b) > 0)) return refuse();
  phelpt = std::sqrt(p.ennuc(b) * p.ennuc(b) - m2 * m2) / p.pnucl(b);
  p.xstnuc(b) = g.ximpcj(1, i);
  p.ystnuc(b) = g.yimpcj(1, i);
  p.zstnuc(b) = g.zimpcj(1, i);
  p.rstnuc(b) = g.rimpcj(1, i);
  p.isfnuc(b) = isftar;
  p.rhnucl(b, 1) = g.rhoncj(1, 1, i);
  p.rhnucl(b, 2) = g.rhoncj(2, 1, i);
  if (incpot.linvar) {
    for (const auto& [k, f] : {std::pair{a, phelpp}, std::pair{b, phelpt}}) {
      p.pxnucl(k) *= f;
      p.pynucl(k) *= f;
      p.pznucl(k) *= f;
      p.pnucl(k) *= f;
    }
  } else {
    const double e = p.ennuc(a) + p.ennuc(b), pp = r.ptres;
    const double mm2 = (e - pp) * (e + pp);
    if (!(mm2 > 0) || std::sqrt(mm2) <= m1 + m2) return refuse();
    const double mm = std::sqrt(mm2);
    const double hx = r.pxres / mm, hy = r.pyres / mm, hz = r.pzres / mm, gm = e / mm;
    const double hn = pp / mm;
    const double estar = (m1 * m1 - m2 * m2 + mm2) / (2 * mm);
    const double qs = std::sqrt(std::max(0.0, estar * estar - m1 * m1));
    if (p.ennuc(a) < gm * estar - hn * qs || p.ennuc(a) > gm * estar + hn * qs) return refuse();
    double ux = p.pxnucl(a), uy = p.pynucl(a), uz = p.pznucl(a);
    if (hn > 0) {
      const double pr = (ux * hx + uy * hy + uz * hz) / (hn * hn);
      ux -= pr * hx;
      uy -= pr * hy;
      uz -= pr * hz;
    }
    double un = std::hypot(ux, uy, uz);
    if (un <= 5e-16) {
      raco(ux, uy, uz);
      if (hn > 0) {
        const double pr = (ux * hx + uy * hy + uz * hz) / (hn * hn);
        ux -= pr * hx;
        uy -= pr * hy;
        uz -= pr * hz;
      }
      un = std::hypot(ux, uy, uz);
    }
    ux /= un;
    uy /= un;
    uz /= un;
    const double ct =
        hn * qs > 0 ? std::clamp((p.ennuc(a) - gm * estar) / (hn * qs), -1.0, 1.0) : 1;
    const double st = std::sqrt(1 - ct * ct);
    const double fl = hn > 0 ? qs * ct / hn : 0;
    const double vx = fl * hx + qs * st * ux, vy = fl * hy + qs * st * uy,
                 vz = fl * hz + qs * st * uz;
    const double eq = hx * vx + hy * vy + hz * vz;
    const double fa = eq / (1 + gm) + estar, fb = -eq / (1 + gm) + mm - estar;
    p.pxnucl(a) = hx * fa + vx;
    p.pynucl(a) = hy * fa + vy;
    p.pznucl(a) = hz * fa + vz;
    p.pxnucl(b) = hx * fb - vx;
    p.pynucl(b) = hy * fb - vy;
    p.pznucl(b) = hz * fb - vz;
    for (const int k : {a, b}) p.pnucl(k) = std::hypot(p.pxnucl(k), p.pynucl(k), p.pznucl(k));
  }

  // Configuration record of the break-up: no nucleon struck.
  Nucgii& h = nucgii;
  if (h.nuscin(i) >= nucgiidim::mxscat) flabrt("DEUSTR", "TOO MANY COLLISIONS (NUCGII)");
  const int n = ++h.nuscin(i);
  h.nncexi(n, i) = 0;
  h.isexin(1, n, i) = g3.isfcol;
  h.xexpin(1, n, i) = g.ximpcj(1, i);
  h.yexpin(1, n, i) = g.yimpcj(1, i);
  h.zexpin(1, n, i) = g.zimpcj(1, i);
  h.agexin(n, i) = lbimpc ? g3.agepri : p.agenuc(ikpmx);
  h.isctyp(n, i) = g3.kprin * 100000000;
  if (n == 1) h.iprtyp = h.isctyp(1, i);
  ++h.ndeust;
  for (const int k : {a, b}) {
    p.xlcnuc(k) = p.xstnuc(k);
    p.ylcnuc(k) = p.ystnuc(k);
    p.zlcnuc(k) = p.zstnuc(k);
    p.crrpap(k) = p.crrpan(k) = 100;
    p.slcnuc(k) = g.knucij(1, i) == 1 ? g2.sigmap : g2.sigman;
    p.agenuc(k) = h.agexin(n, i);
    p.freepa(k) = 0;
    p.taufpa(k) = 0;
    p.ilinuc(k, i) = 0;
    p.latauf(k) = false;
  }
  npro0 = std::max(npro0, nprot);
  nneu0 = std::max(nneu0, nneut);
  if (nucflg.lftcur && !nucflg.lpnncl(i)) {
    const double taudum[5] = {-1e30, -1e30, -1e30, -1e30, -1e30};
    crcnfg(icycl, nhole, 0, 0, 0, 0, taudum);
    if (nucflg.lftcac) {
      ltrnxt = true;
      g3.isfcol = isfsav;
      return;
    }
  }
  lbimpc = false;
}

} // namespace voran
