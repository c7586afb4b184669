#include "neutrino/collision_products.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/configuration_corrections.hpp"
#include "cascade/nucleon_levels.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpar.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resnuc.hpp"

namespace voran {

// A free nucleon has no nucleus around it: no shell tables, and every local quantity (Coulomb
// energy, density, radial term) is zero.
double shell_table(int s, long offset) {
  return nucflg.lpnncl(currpt.iptcur) ? 0.0 : pool_double(s + offset);
}

int heavy_quarks(int code) {
  const int kp = part.kptoip(code);
  if (kp < 1 || kp > 64) return 0;
  int n = 0;
  for (int j = 1; j <= 3; ++j) n += qquark.mquark(j, kp) / 3;
  return n;
}

QuasiElasticPair quasi_elastic_pair(double amtg) {
  const Nucpar& nu = nucpar;
  QuasiElasticPair q;
  const bool first_nucleon = ndnicm.kncdcs(1) == 1 || ndnicm.kncdcs(1) == 8;
  q.knucln = first_nucleon ? 1 : 2;
  q.klepnu = first_nucleon ? 2 : 1;
  q.qtrns0 = nu.hepnu(q.knucln) - amtg;
  const double ml = nu.amnu(q.klepnu);
  if (ml > 5e-16) {
    const double dx = nu.pxnu(q.knucln) - nu.pxnu(q.klepnu),
                 dy = nu.pynu(q.knucln) - nu.pynu(q.klepnu),
                 dz = nu.pznu(q.knucln) - nu.pznu(q.klepnu);
    const double de = q.qtrns0 - nu.hepnu(q.klepnu);
    q.anulen = (dx * dx + dy * dy + dz * dz - de * de) / ml;
  }
  return q;
}

double reaction_q_value(int iaaft, int izaft) {
  if (nucflg.lpnncl(currpt.iptcur)) return 0;
  int izdum = 0;
  const double amnaft = iaaft * 0.9312389069362119 + exmsaz(iaaft, izaft, true, izdum) * 0.001;
  return resnuc.amntar - amnaft;
}

void remember_impact_medium() {
  const int ip = currpt.iptcur;
  const Nucgeo& g = nucgeo;
  nucge2.rhomem = (g.rhoimj(1, ip) + nucge2.rhoimt) / 2;
  const double ekp = g.ekfpro(ip);
  nucge2.ekfmem = ((ekp > 0 ? ekp : 0.0) + g.ekfimj(1, ip)) / 2;
}

double quasi_elastic_formation(bool lepton, double scale, double p, double amkp, double amproj,
                               double amtg) {
  constexpr double kHalfHbarc = 0.0986635265; // hbar c / 2, GeV fm
  double taucms = scale > 0 ? kHalfHbarc / scale : 1e30;
  if (std::abs(incpot.jflgft(3, 1)) > 1) {
    const Nucge2& g2 = nucge2;
    if (lepton) {
      const double pmom =
          std::sqrt(g2.pxproj * g2.pxproj + g2.pyproj * g2.pyproj + g2.pzproj * g2.pzproj);
      const double amnp = amproj > 5e-16 ? amproj : pmom;
      if (pmom > 0) taucms *= amkp > 5e-16 ? (p / amkp) * (amnp / pmom) : amnp / pmom;
    } else if (amkp > 0 && nucgeo.pnfrmj(1, currpt.iptcur) > 0) {
      taucms *= (p / amkp) * amtg / nucgeo.pnfrmj(1, currpt.iptcur);
    }
  }
  return taucms;
}

CollisionPotentials collision_potentials(int kprjct, int ktargt, bool lqelst) {
  CollisionPotentials c;
  const int ip = currpt.iptcur;
  const Ncsfta& t = ncsfta;
  const Nucgeo& g = nucgeo;
  const int isftar = g.isftaj(1, ip);
  c.vcprji = -part.ich(kprjct) * shell_table(nucge3.isfcol, t.isfcot(ip));
  c.itfrmi = c.inchlp = ktargt / 8 + 1;
  c.ekfloc = g.ekfimj(1, ip);
  c.vcoloc = shell_table(isftar, t.isfcot(ip));
  c.vctrgi = ktargt == 1 ? -c.vcoloc : 0.0;
  c.rtmloc = shell_table(isftar, (ktargt / 8) * t.mvsfbn(ip) + t.isfvet(ip));
  c.efabtr = nucpot.efabun(1, ip);
  const double v = vponuc(c.inchlp, c.efabtr, c.ekfloc, c.vcoloc, c.rtmloc);
  c.vtrwll = g.ekfexj(1, ip) - v;
  c.lrmnow = incpot.lrmlpn && !nucflg.lpnncl(ip) && lqelst;
  if (c.lrmnow) {
    const double dlefab = 0.93891897 - c.efabtr - 0.93149432;
    const double efabhl = dlefab + c.efabtr;
    const double vtrrms = g.ekfexj(1, ip) - vponuc(c.inchlp, efabhl, c.ekfloc, c.vcoloc, c.rtmloc);
    if (dlefab != 0)
      c.dvtdet = (vtrrms - c.vtrwll) / dlefab;
    else
      c.lrmnow = false;
  }
  c.vprncl = nucge2.vprwll - c.vcprji;
  c.vtrncl = c.vtrwll - c.vctrgi;
  return c;
}

ProductionPoint production_point() {
  ProductionPoint p;
  const int ip = currpt.iptcur;
  const Nucgeo& g = nucgeo;
  const Nucge2& g2 = nucge2;
  const double xn = g.ximpcj(1, ip), yn = g.yimpcj(1, ip), zn = g.zimpcj(1, ip);
  p.x = 0.5 * (xn + g2.ximptr);
  p.y = 0.5 * (yn + g2.yimptr);
  p.z = 0.5 * (zn + g2.zimptr);
  p.r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  const double hx = p.x - xn, hy = p.y - yn, hz = p.z - zn;
  p.half = std::sqrt(hx * hx + hy * hy + hz * hz);
  return p;
}

bool production_shell(ProductionPoint& p) {
  const int ip = currpt.iptcur;
  const Ncsfta& t = ncsfta;
  int s = std::min(nucge3.isfcol, nucgeo.isftaj(1, ip));
  bool inside = true;
  if (!nucflg.lpnncl(ip)) {
    const int mc = t.mcsfbn(ip);
    if (s < 1 || s > mc) {
      inside = false;
      s = s < 1 ? 0 : mc + 1;
    } else if (p.r < shell_table(s, t.isfrat(ip) - 1)) {
      while (s >= 1 && p.r < shell_table(s, t.isfrat(ip) - 1)) --s;
      if (s < 1) inside = false;
    } else {
      while (s <= mc && !(shell_table(s, t.isfrat(ip)) > p.r)) ++s;
      if (s > mc) inside = false;
    }
  }
  p.isfprd = s;
  if (s < 1 || s > t.mrsfbn(ip)) {
    p.rhoprd[0] = p.rhoprd[1] = 0;
  } else {
    p.rhoprd[0] = shell_table(s, t.isfrpt(ip));
    p.rhoprd[1] = shell_table(s, t.isfrnt(ip));
  }
  return inside;
}

int record_collision(int ikpmx, bool lbimpc, int& icycl, int& nhole, double amoutg, double amproj,
                     const char* routine) {
  const int ip = currpt.iptcur;
  Nucgii& h = nucgii;
  Nucgeo& g = nucgeo;
  const Ncsfta& t = ncsfta;
  if (h.nuscin(ip) >= nucgiidim::mxscat)
    flabrt(routine, "COLLISION TABLE NUCGII FULL (" + std::to_string(nucgiidim::mxscat) + ")");
  if (h.nhlexp(ip) >= nucgiidim::mxhole)
    flabrt(routine, "HOLE TABLE NUCGII FULL (" + std::to_string(nucgiidim::mxhole) + ")");
  const int n = ++h.nuscin(ip);
  const int kt = g.knucij(1, ip);
  h.ncexpi(1, n, ip) = kt;
  h.isexin(1, n, ip) = g.isftaj(1, ip);
  h.xexpin(1, n, ip) = g.ximpcj(1, ip);
  h.yexpin(1, n, ip) = g.yimpcj(1, ip);
  h.zexpin(1, n, ip) = g.zimpcj(1, ip);
  h.nncexi(n, ip) = 1;
  h.agexin(n, ip) = lbimpc ? nucge3.agepri : parnuc.agenuc(ikpmx);
  ++nhole;
  ++icycl;
  h.isctyp(n, ip) = -1000 * nucge3.kprin - kt;
  if (n == 1) h.iprtyp = h.isctyp(1, ip);
  const int hl = ++h.nhlexp(ip);
  h.holexp(hl, ip) = -nucpot.efabun(1, ip);
  const int sc = nucge3.isfcol, st = g.isftaj(1, ip);
  h.rhoexp(1, ip) += 0.5 * (shell_table(sc, t.isfrpt(ip)) + shell_table(st, t.isfrpt(ip)));
  h.rhoexp(2, ip) += 0.5 * (shell_table(sc, t.isfrnt(ip)) + shell_table(st, t.isfrnt(ip)));
  const double ekp = g.ekfpro(ip);
  h.ekfexp(ip) += 0.5 * ((ekp > 0 ? ekp : 0.0) + g.ekfimj(1, ip));
  g.amcrea(ip) += amoutg - part.am(kt) - amproj;
  return n;
}

void form_product(int kp, int n, int kprnuc, double amkp, double taucms, double declen,
                  double ptrans, bool reset_shift) {
  const int ip = currpt.iptcur;
  Parnuc& pn = parnuc;
  const Nucpot& pot = nucpot;
  const int isftar = nucgeo.isftaj(1, ip);
  const bool proton = nucgeo.knucij(1, ip) == 1;
  pn.xlcnuc(kp) = pn.xstnuc(kp);
  pn.ylcnuc(kp) = pn.ystnuc(kp);
  pn.zlcnuc(kp) = pn.zstnuc(kp);
  pn.slcnuc(kp) = proton ? nucge2.sigmap : nucge2.sigman;
  pn.agenuc(kp) = nucgii.agexin(n, ip);
  const double rhocmp = pot.rhoeff(1, 1) + pot.rhoeff(1, 2);
  const double rhonow = pot.rhoeff(isftar, 1) + pot.rhoeff(isftar, 2);
  const double harcor = rnccrr(pn.kpnucl(kp), rhonow, rhocmp, 0, false);
  if (reset_shift) pn.amrsft = 0;
  const double tautau =
      rtaufr(kprnuc, amkp, rhonow, pn.pnucl(kp), pn.taufor, taucms, ptrans, pn.amrsft, false);
  pn.crrpap(kp) = proton ? 0 : 100;
  pn.crrpan(kp) = proton ? 100 : 0;
  pn.freepa(kp) = harcor;
  const double mass = part.am(pn.kpnucl(kp));
  const double m = mass > 5e-16 ? mass : pn.pnucl(kp);
  const double len = declen > 5e-16 ? declen : tautau;
  pn.taufpa(kp) = pn.pnucl(kp) > 0 ? pn.texnut * m * len / pn.pnucl(kp) : 0.0;
  pn.latauf(kp) = false;
  pn.ilinuc(kp, ip) = n;
}

void finish_accepted(int& icycl, int& nhole, int nprot, int nneut, int& npro0, int& nneu0,
                     bool& lbimpc, bool& ltrnxt, int isfsav) {
  npro0 = std::max(npro0, nprot);
  nneu0 = std::max(nneu0, nneut);
  const int ip = currpt.iptcur;
  if (nucflg.lftcur && !nucflg.lpnncl(ip)) {
    // The lepton and neutrino collisions bring no formation scales of their own.
    const double taucms[5] = {-1e30, -1e30, -1e30, -1e30, -1e30};
    crcnfg(icycl, nhole, 0, 0, 0, 0, taucms);
    if (nucflg.lftcac) {
      ltrnxt = true;
      nucge3.isfcol = isfsav;
      return;
    }
  }
  fxnclv(0);
  lbimpc = false;
}

} // namespace voran
