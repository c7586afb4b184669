// Minimal versions of the cascade entry, tracking and collision handlers: the projectile is
// absorbed on one struck nucleon at its entry point, so that each cascade event is one
// absorbed projectile closed and de-excited by the cascade's own stages.
#include "cascade/entry_standins.hpp"

#include <cmath>
#include <string>

#include "cascade/cascade_bookkeeping.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/iounit.hpp"
#include "records/lbrctr.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "run/random.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double plabrc = 0.197327053; // hbar c, GeV fm

// Puts the target into slot 2 and restores its stored tables there.
void set_target_slot() {
  Currpt& c = currpt;
  const Resnuc& r = resnuc;
  c.iptcur = 2;
  c.ibcur = r.ibtar;
  c.ichcur = r.ichtar;
  c.abcur = r.ibtar;
  c.zzcur = r.ichtar;
  if (!nucflg.lpntrg()) rtwstp(r.ibtar, r.ichtar);
}

} // namespace

// Minimal version: the projectile enters on the surface at impact parameter radtot sqrt(u) and
// is absorbed there on one nucleon (a proton with probability Z/A) with the nucleus averages of
// density and Fermi energy; the channel is inelastic (capture at rest for a muon).
void bimsel(int jproj, double txx, double tyy, double tzz, bool /*lbchck*/, bool& lblwbr) {
  set_target_slot();
  const int s = currpt.iptcur;
  Nucgeo& g = nucgeo;
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  const double a = currpt.abcur, z = currpt.zzcur;
  lblwbr = false;
  // The nucleus averages at the entry point.
  const double fz = a > 0 ? z / a : 0.0;
  g3.rhonct(1) = fz * g.rhoave(s);
  g3.rhonct(2) = (1 - fz) * g.rhoave(s);
  g.ekfpro(s) = g.ekfave(s);
  g.pfrpro(s) = g.pfrave(s);
  nucpot.radeff = nucsft.ravpot(s) > 0 ? nucsft.ravpot(s) : g.radtot(s);
  nuclev.nacnuc(1, s) = currpt.ichcur;
  nuclev.nacnuc(2, s) = currpt.ibcur - currpt.ichcur;
  g.knucij(1, s) = flrndm() < fz ? 1 : 8;
  g.isftaj(1, s) = std::max(1, ncsfta.mrsfbn(s));
  g.rhoncj(1, 1, s) = g3.rhonct(1);
  g.rhoncj(2, 1, s) = g3.rhonct(2);
  g.rhoimj(1, s) = g3.rhonct(1) + g3.rhonct(2);
  g.ekfimj(1, s) = g.ekfave(s);
  g.pfrimj(1, s) = g.pfrave(s);
  g.pnfrmj(1, s) = 0;
  g.pxferj(1, s) = g.pyferj(1, s) = g.pzferj(1, s) = 0;
  g2.wllred = 1;
  g2.rhoimt = g.rhoimj(1, s);
  lbrctr.angmom = 0;
  lbrctr.uangmo = lbrctr.vangmo = 0;
  lbrctr.wangmo = 1;
  nucpwi.lllact = 0;
  if (jproj == 0) {
    g.ntargt(s) = 0;
    return;
  }
  // Impact point on the sphere of radius radtot, on the side the projectile comes from.
  const double rad = g.radtot(s);
  const double b = rad * std::sqrt(flrndm());
  double ux = 0, uy = 0, uz = 0;
  raco(ux, uy, uz);
  // The unit vector across the direction: the random one less its component along it.
  const double dot = ux * txx + uy * tyy + uz * tzz;
  ux -= dot * txx;
  uy -= dot * tyy;
  uz -= dot * tzz;
  const double un = std::sqrt(ux * ux + uy * uy + uz * uz);
  if (un > 1e-12) {
    ux /= un;
    uy /= un;
    uz /= un;
  } else {
    ux = uy = uz = 0;
  }
  const double along = std::sqrt(std::max(0.0, rad * rad - b * b));
  g2.ximptr = b * ux - along * txx;
  g2.yimptr = b * uy - along * tyy;
  g2.zimptr = b * uz - along * tzz;
  g2.rimptr = rad;
  g2.bimptr = b;
  g2.bimpct = rad;
  g2.xbimpc = b * ux;
  g2.ybimpc = b * uy;
  g2.zbimpc = b * uz;
  g3.ubimpc = ux;
  g3.vbimpc = uy;
  g3.wbimpc = uz;
  g2.cximpc = txx;
  g2.cyimpc = tyy;
  g2.czimpc = tzz;
  g2.pxproj = g2.pnucco * txx;
  g2.pyproj = g2.pnucco * tyy;
  g2.pzproj = g2.pnucco * tzz;
  g2.ekewll = g2.ekecon;
  g2.pprwll = g2.pnucco;
  g.ntargt(s) = 1;
  g.rimpcj(1, s) = rad;
  g.ximpcj(1, s) = g2.ximptr;
  g.yimpcj(1, s) = g2.yimptr;
  g.zimpcj(1, s) = g2.zimptr;
  g3.isfcol = g.isftaj(1, s);
  const int kind = jproj == 1 ? 1 : jproj == 8 ? 2 : 0;
  g3.bndnuc = kind > 0 ? g.bnenrg(kind, s) : 0.0;
  g3.bndpot = g3.bndnuc;
  // Orbital angular momentum r x p.
  const double lx = g2.yimptr * g2.pzproj - g2.zimptr * g2.pyproj;
  const double ly = g2.zimptr * g2.pxproj - g2.ximptr * g2.pzproj;
  const double lz = g2.ximptr * g2.pyproj - g2.yimptr * g2.pxproj;
  const double l = std::sqrt(lx * lx + ly * ly + lz * lz);
  lbrctr.angmom = l;
  if (l > 5e-16) {
    lbrctr.uangmo = lx / l;
    lbrctr.vangmo = ly / l;
    lbrctr.wangmo = lz / l;
  }
  nucpwi.lllact = static_cast<int>(l / plabrc);
  if (jproj == 11) {
    nucflg.labrst = true;
  } else {
    nucflg.linels = true;
  }
}

// Minimal version: the absorbing entry never continues.
void bimnxt(bool /*lbchck*/, bool& lblwbr) {
  lblwbr = false;
  nucgeo.ntargt(currpt.iptcur) = -1000;
}

// Minimal version: no product is ever left to be tracked.
void nwisel(int /*ikn*/, bool /*lbchck*/, bool& /*ltrppd*/, double /*ethres*/) {
  flabrt("NWISEL", "CASCADE TRACKING NOT AVAILABLE");
}

// Minimal version: no product is ever left to be tracked.
void nwinxt(bool /*lbchck*/, bool& /*ltrppd*/) {
  flabrt("NWINXT", "CASCADE TRACKING NOT AVAILABLE");
}

namespace {

// Records the absorption of the current particle on the struck nucleons of the current
// collision: one scattering and one hole per nucleon.  A full table takes the resample exit.
void absorb(int& icycl, int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0,
            bool& ltrnxt, bool inelastic) {
  ltrnxt = false;
  const int s = currpt.iptcur;
  Nucgeo& g = nucgeo;
  Nucgii& h = nucgii;
  const int kp = nucge3.kprin;
  // The absorbed projectile's own nucleon joins the excited particles.
  if (kp == 1) ++nprot;
  if (kp == 8) ++nneut;
  for (int j = 1; j <= g.ntargt(s); ++j) {
    if (h.nuscin(s) >= nucgiidim::mxscat || h.nhlexp(s) >= nucgiidim::mxhole) {
      rt::write_l(iounit::lunerr, " *** Tesmur: hole table full (NUCGII), resampling ***");
      cmblnc.lresmp = true;
      return;
    }
    const int k = g.knucij(j, s) == 1 ? 1 : 2;
    const int sc = ++h.nuscin(s);
    h.nncexi(sc, s) = 1;
    h.xexpin(1, sc, s) = g.ximpcj(j, s);
    h.yexpin(1, sc, s) = g.yimpcj(j, s);
    h.zexpin(1, sc, s) = g.zimpcj(j, s);
    h.isexin(1, sc, s) = g.isftaj(j, s);
    h.ncexpi(1, sc, s) = g.knucij(j, s);
    h.agexin(sc, s) = nucge3.agepri;
    const int code = 1000 * kp + g.knucij(j, s);
    h.isctyp(sc, s) = inelastic ? -code : code;
    if (sc == 1) h.iprtyp = h.isctyp(1, s);
    ++icycl;
    const int n = ++h.nhlexp(s);
    h.holexp(n, s) = g.ekfimj(j, s);
    h.rhoexp(1, s) += g.rhoncj(1, j, s);
    h.rhoexp(2, s) += g.rhoncj(2, j, s);
    h.ekfexp(s) += g.ekfimj(j, s);
    ++nhole;
    if (k == 1) {
      ++nprot;
    } else {
      ++nneut;
    }
    if (nuclev.nacnuc(k, s) > 0) --nuclev.nacnuc(k, s);
  }
  npro0 = std::max(npro0, nprot);
  nneu0 = std::max(nneu0, nneut);
}

[[noreturn]] void no_switch(const char* routine) {
  flabrt(routine, std::string(routine) + " CALLED WITHOUT ITS CHANNEL");
}

} // namespace

// Minimal versions of the collision handlers: each checks its channel and absorbs the
// current particle on the struck nucleons, appending nothing to the particle list.
#define VORAN_ABSORBING_HANDLER(name, routine, condition, inelastic)                          \
  void name(int& /*ikpmx*/, int& /*krflin*/, double /*wee*/, double& erecmn,                \
            bool& /*lbimpc*/, int& icycl, int& nhole, int& nprot, int& nneut, int& npro0,   \
            int& nneu0, bool& ltrnxt) {                                                       \
    const Nucflg& f = nucflg;                                                                 \
    if (!(condition)) no_switch(routine);                                                     \
    erecmn = 0;                                                                               \
    absorb(icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt, inelastic);                      \
  }
VORAN_ABSORBING_HANDLER(nucnuc, "NUCNUC", f.lelstc || f.lchexc, false)
VORAN_ABSORBING_HANDLER(hdncin, "HDNCIN", f.linels, true)
VORAN_ABSORBING_HANDLER(hdncgl, "HDNCGL", f.linels, true)
VORAN_ABSORBING_HANDLER(deustr, "DEUSTR", f.ldeust, false)
VORAN_ABSORBING_HANDLER(pionuc, "PIONUC", f.lelstc || f.lchexc, false)
VORAN_ABSORBING_HANDLER(pioabs, "PIOABS", f.labrst || f.labsrp, false)
VORAN_ABSORBING_HANDLER(piabth, "PIABTH", f.labsth, false)
VORAN_ABSORBING_HANDLER(kaonuc, "KAONUC", f.lelstc || f.lchexc, false)
VORAN_ABSORBING_HANDLER(kbanuc, "KBANUC", f.lelstc || f.lchexc, false)
VORAN_ABSORBING_HANDLER(kbsnuc, "KBSNUC", f.lstexc, false)
VORAN_ABSORBING_HANDLER(ancnuc, "ANCNUC", f.lelstc || f.lchexc, false)
VORAN_ABSORBING_HANDLER(anncan, "ANNCAN", f.lannhl, false)
VORAN_ABSORBING_HANDLER(rsnnuc, "RSNNUC", f.lelstc || f.lchexc, false)
VORAN_ABSORBING_HANDLER(muoabs, "MUOABS", f.labrst, false)
VORAN_ABSORBING_HANDLER(nucdcy, "NUCDCY", f.lncdcy, false)
#undef VORAN_ABSORBING_HANDLER

// Minimal version: charged-lepton collisions inside the nucleus are not built.
void lpncln(int& /*ikpmx*/, int& /*krflin*/, double /*wee*/, double& /*erecmn*/,
            bool& /*lbimpc*/, int& /*icycl*/, int& /*nhole*/, int& /*nprot*/, int& /*nneut*/,
            int& /*npro0*/, int& /*nneu0*/, bool& /*ltrnxt*/) {
  flabrt("LPNCLN", "LEPTON COLLISIONS IN THE NUCLEUS NOT AVAILABLE");
}

// Minimal version: neutrino collisions inside the nucleus are not built.
void nuncln(int& /*ikpmx*/, int& /*krflin*/, double /*wee*/, double& /*erecmn*/,
            bool& /*lbimpc*/, int& /*icycl*/, int& /*nhole*/, int& /*nprot*/, int& /*nneut*/,
            int& /*npro0*/, int& /*nneu0*/, bool& /*ltrnxt*/, bool /*lntape*/) {
  flabrt("NUNCLN", "NEUTRINO COLLISIONS IN THE NUCLEUS NOT AVAILABLE");
}

} // namespace voran
