// Absorption point of a photon taken up by the nucleus as a whole: a point drawn from the
// nucleon densities of the radial shells, its local medium, and the orbital angular momentum
// the photon brings in about the centre.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_driver.hpp"
#include "cascade/cascade_services.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/iounit.hpp"
#include "records/lbrctr.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucsft.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kShells = 100; // radial shells of the cumulative weights
double wcum[kShells + 1];

} // namespace

void phanmo(double brprot, double powpro, double brneut, double powneu) {
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgeo& g = nucgeo;
  const Ncsfta& p = ncsfta;
  const Blnkcm& b = blnkcm;
  const int s = currpt.iptcur;
  if (g3.ievpre == -1) pstfdm();
  // 2. Set-up.
  nucflg.lftcur = false;
  g2.wllred = 1.0;
  g3.ipwell = g.itncmx(s);
  g3.bndnuc = g3.bndpot = g.bnenrg(g3.ipwell, s);
  g.ntargt(s) = 1;
  g.knucij(1, s) = 1;
  if (g3.kprin != 7) flabrt("PHANMO", "KPRIN!=7");
  raco(g3.ubimpc, g3.vbimpc, g3.wbimpc);
  // 3. Radius of the point.
  const bool point = nucflg.lpnncl(s);
  double radius = 0;
  if (point) {
    g3.isfcol = nucsft.isfint = 1;
  } else {
    const int n = p.mrsfbn(s);
    if (n < 1 || n > kShells) {
      rt::write_l(iounit::lunerr, " *** Phanmo: radial shells outside 1..100, resampling ***", n);
      cmblnc.lresmp = true;
      return;
    }
    auto r = [&](int k) { return b.dget(p.isfrat(s) + k); };
    wcum[0] = 0;
    for (int k = 1; k <= n; ++k) {
      const double rp = std::max(0.0, b.dget(p.isfrpt(s) + k));
      const double rn = std::max(0.0, b.dget(p.isfrnt(s) + k));
      const double r1 = r(k), r0 = r(k - 1);
      const double vol = (r1 - r0) * (r1 * r1 + r1 * r0 + r0 * r0);
      wcum[k] = wcum[k - 1] + brprot * std::pow(rp, powpro) * brneut * std::pow(rn, powneu) * vol;
    }
    const double x = flrndm() * wcum[n];
    int k = 0;
    double u = 0;
    for (int i = 1; i <= n; ++i) {
      if (wcum[i] > x) {
        k = i;
        u = (x - wcum[i - 1]) / (wcum[i] - wcum[i - 1]);
        break;
      }
    }
    if (k == 0) {
      k = n;
      u = flrndm();
    }
    g3.isfcol = nucsft.isfint = k;
    const double r1 = r(k), r0 = r(k - 1);
    radius = std::cbrt((r1 * r1 * r1 - r0 * r0 * r0) * u + r0 * r0 * r0);
  }
  // 4. Point and impact vector.
  g2.rimptr = radius;
  g2.ximptr = radius * g3.ubimpc;
  g2.yimptr = radius * g3.vbimpc;
  g2.zimptr = radius * g3.wbimpc;
  g.rimpcj(1, s) = g2.rimptr;
  g.ximpcj(1, s) = g2.ximptr;
  g.yimpcj(1, s) = g2.yimptr;
  g.zimpcj(1, s) = g2.zimptr;
  g.isftaj(1, s) = g3.isfcol;
  const double pc = g2.ximptr * g2.cximpc + g2.yimptr * g2.cyimpc + g2.zimptr * g2.czimpc;
  g2.xbimpc = g2.ximptr - g2.cximpc * pc;
  g2.ybimpc = g2.yimptr - g2.cyimpc * pc;
  g2.zbimpc = g2.zimptr - g2.czimpc * pc;
  const double bb =
      std::sqrt(g2.xbimpc * g2.xbimpc + g2.ybimpc * g2.ybimpc + g2.zbimpc * g2.zbimpc);
  g2.bimptr = g2.bimpct = bb;
  const double div = (bb < 1e-30 || std::isnan(bb)) ? 1e-30 : bb;
  g3.ubimpc = g2.xbimpc / div;
  g3.vbimpc = g2.ybimpc / div;
  g3.wbimpc = g2.zbimpc / div;
  // 5. Local medium.
  if (point) {
    g.pfrpro(s) = g.ekfpro(s) = 0;
    g3.rhonct(1) = g3.rhonct(2) = 0;
    g.rhoncj(1, 1, s) = g.rhoncj(2, 1, s) = 0;
    g2.rhoimt = g.rhoimj(1, s) = g.pfrimj(1, s) = g.ekfimj(1, s) = 0;
  } else {
    const int k = g3.isfcol;
    g3.rhonct(1) = b.dget(p.isfrpt(s) + k);
    g3.rhonct(2) = b.dget(p.isfrnt(s) + k);
    g2.rhoimt = g3.rhonct(1) + g3.rhonct(2);
    g.pfrpro(s) = fpfrnc(k, g3.ipwell);
    g.ekfpro(s) = fekfnc(k, g3.ipwell);
    const int j = g.isftaj(1, s);
    g.rhoncj(1, 1, s) = b.dget(p.isfrpt(s) + j);
    g.rhoncj(2, 1, s) = b.dget(p.isfrnt(s) + j);
    g.rhoimj(1, s) = g.rhoncj(1, 1, s) + g.rhoncj(2, 1, s);
    g.pfrimj(1, s) = fpfrnc(j, 1);
    g.ekfimj(1, s) = fekfnc(j, 1);
  }
  g2.vprwll = 0;
  // 6. The photon at the wall.
  g2.ekewll = g2.pprwll = g2.ekecon;
  g2.pxproj = g2.ekecon * g2.cximpc;
  g2.pyproj = g2.ekecon * g2.cyimpc;
  g2.pzproj = g2.ekecon * g2.czimpc;
  // 7. Angular momentum r x p.
  const double lx = g2.pzproj * g2.yimptr - g2.pyproj * g2.zimptr;
  const double ly = g2.pxproj * g2.zimptr - g2.pzproj * g2.ximptr;
  const double lz = g2.pyproj * g2.ximptr - g2.pxproj * g2.yimptr;
  const double l = std::sqrt(lx * lx + ly * ly + lz * lz);
  Resnuc& r = resnuc;
  r.anxres = lx;
  r.anyres = ly;
  r.anzres = lz;
  r.angres = lbrctr.angmom = l;
  cmblnc.axprct = lx;
  cmblnc.ayprct = ly;
  cmblnc.azprct = lz;
  if (l > 5e-16) {
    lbrctr.uangmo = lx / l;
    lbrctr.vangmo = ly / l;
    lbrctr.wangmo = lz / l;
  } else {
    raco(lbrctr.uangmo, lbrctr.vangmo, lbrctr.wangmo);
  }
}

} // namespace voran
