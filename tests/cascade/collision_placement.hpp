// A collision set up by hand in a tabulated nucleus for the collision-handler tests: the
// current particle at a point of a chosen shell with its well, the struck nucleon(s) there with
// the shell's densities and Fermi energies and a Fermi momentum, and the pair's four-momentum.
#pragma once
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "records/currpt.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"

namespace voran::test {

// Struck nucleon e (1, 2) of code kt at radius r in shell s, with the fraction f of the local
// Fermi energy as kinetic energy, moving along direction (ux, uy, uz).
inline void place_nucleon(int e, int kt, int s, double r, double ux, double uy, double uz,
                          double f = 0.5) {
  Nucgeo& g = nucgeo;
  const Ncsfta& t = ncsfta;
  const int j = 2;
  const int kind = kt / 8 + 1;
  g.knucij(e, j) = kt;
  g.isftaj(e, j) = s;
  g.rimpcj(e, j) = r;
  g.ximpcj(e, j) = 0, g.yimpcj(e, j) = 0, g.zimpcj(e, j) = r;
  g.rhoncj(1, e, j) = pool_double(t.isfrpt(j) + s);
  g.rhoncj(2, e, j) = pool_double(t.isfrnt(j) + s);
  g.rhoimj(e, j) = g.rhoncj(1, e, j) + g.rhoncj(2, e, j);
  g.ekfimj(e, j) = fekfnc(s, kind);
  g.pfrimj(e, j) = fpfrnc(s, kind);
  g.ekferj(e, j) = f * g.ekfimj(e, j);
  g.ekfexj(e, j) = 0;
  const double m = part.am(kt);
  const double p = std::sqrt(g.ekferj(e, j) * (g.ekferj(e, j) + 2 * m));
  g.pnfrmj(e, j) = p;
  g.pxferj(e, j) = p * ux, g.pyferj(e, j) = p * uy, g.pzferj(e, j) = p * uz;
  nucpot.efabun(e, j) = -0.01;
}

// The current particle kp with kinetic energy eke outside the well moving along +z at the
// point of struck nucleon 1; its well is vwell.  The pair's four-momentum sums the current
// particle and the ntarg struck nucleons.
inline void place_projectile(int kp, double eke, double vwell, int ntarg) {
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgeo& g = nucgeo;
  Resnuc& rs = resnuc;
  const int j = 2;
  currpt.iptcur = j;
  g.ntargt(j) = ntarg;
  g3.kprin = kp;
  g3.akprin = part.am(kp);
  g3.isfcol = g.isftaj(1, j);
  g3.rhonct(1) = g.rhoncj(1, 1, j);
  g3.rhonct(2) = g.rhoncj(2, 1, j);
  g3.ievpre = 0;
  g3.eexany = 0.002;
  g2.ekecon = eke;
  g2.vprwll = vwell;
  g2.ekewll = eke + vwell;
  const double m = part.am(kp);
  g2.pprwll = std::sqrt(g2.ekewll * (g2.ekewll + 2 * m));
  g2.pxproj = 0, g2.pyproj = 0, g2.pzproj = g2.pprwll;
  g2.ximptr = g.ximpcj(1, j), g2.yimptr = g.yimpcj(1, j), g2.zimptr = g.zimpcj(1, j);
  g2.rimptr = g.rimpcj(1, j);
  g2.rhoimt = g.rhoimj(1, j);
  g2.sigmap = g2.sigman = 4.0;
  rs.eres = m + g2.ekewll;
  rs.pxres = g2.pxproj, rs.pyres = g2.pyproj, rs.pzres = g2.pzproj;
  for (int e = 1; e <= ntarg; ++e) {
    rs.eres += part.am(g.knucij(e, j)) + g.ekferj(e, j);
    rs.pxres += g.pxferj(e, j), rs.pyres += g.pyferj(e, j), rs.pzres += g.pzferj(e, j);
  }
  rs.ptres2 = rs.pxres * rs.pxres + rs.pyres * rs.pyres + rs.pzres * rs.pzres;
  rs.ptres = std::sqrt(rs.ptres2);
  g.defnuc(1, j) = g.defnuc(2, j) = 0;
  auto& f = nucflg;
  f.lelstc = f.lchexc = f.linels = f.lstexc = f.lannhl = false;
  f.labrst = f.labsrp = f.labsth = f.lftcac = false;
  f.lftcur = false;
  f.lpnncl(j) = false;
}

// Mid-radius of shell s of the current target (radius table of the slot).
inline double shell_middle(int s) {
  const Ncsfta& t = ncsfta;
  return 0.5 * (pool_double(t.isfrat(2) + s - 1) + pool_double(t.isfrat(2) + s));
}

// Projectile kp of kinetic energy t and momentum p along z on nucleon kn at rest, both 1.2 fm
// from the centre on the z axis in shell 3 of target slot 2, without wells or Fermi motion; the
// pair's momentum is set, its energy is the caller's, and the projectile is the only particle
// listed, of age 0.
inline void head_on_pair(int kp, int kn, double t, double p) {
  Nucge2& e2 = nucge2;
  Nucge3& e3 = nucge3;
  Nucgeo& g = nucgeo;
  e3.kprin = kp;
  e3.isfcol = 3;
  e3.eexany = 0;
  e2.ximptr = e2.yimptr = 0;
  e2.zimptr = 1.2;
  e2.ekewll = e2.ekecon = t;
  e2.pprwll = p;
  e2.pxproj = e2.pyproj = 0;
  e2.pzproj = p;
  e2.vprwll = 0;
  g.knucij(1, 2) = kn;
  g.isftaj(1, 2) = 3;
  g.ximpcj(1, 2) = g.yimpcj(1, 2) = 0;
  g.zimpcj(1, 2) = 1.2;
  g.ekfimj(1, 2) = g.ekferj(1, 2) = g.ekfexj(1, 2) = 0;
  g.pxferj(1, 2) = g.pyferj(1, 2) = g.pzferj(1, 2) = 0;
  Resnuc& r = resnuc;
  r.pxres = r.pyres = 0;
  r.pzres = p;
  r.ptres2 = p * p;
  Parnuc& pn = parnuc;
  pn.npnuc = 1;
  pn.kpnucl(1) = kp;
  pn.agenuc(1) = 0;
}

} // namespace voran::test
