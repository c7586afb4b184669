// Capture of a projectile that does not fly through the nucleus: negative pions and muons,
// antikaons and antinucleons at rest, neutrino interactions and nucleon decays.  rstsel builds
// the radial weights of the capture point (one nucleon: the densities over the shell volumes;
// a pair: the squared densities with the pair weights of the pion absorption; antinucleons: the
// annihilation probability of straight lines coming in from outside), then draws the capture
// as rstnxt does: the number of struck nucleons, the point, their kinds, positions, levels and
// Fermi motion, the projectile in the well, and for antikaons, antinucleons and neutrinos an
// acceptance with the cross section at the true collision energy.
#include "cascade/capture_at_rest.hpp"

#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/unfolding.hpp"
#include "neutrino/qe_xsec.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/iounit.hpp"
#include "records/lbrctr.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/spcsmp.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using cascade::capture_state;
auto& C = capture_state;

constexpr long kMaxRestarts = 1000000;

int slot() { return currpt.iptcur; }
double at(int origin, int i) { return pool_double(origin + i); }
double rho_p(int i) { return at(ncsfta.isfrpt(slot()), i); }
double rho_n(int i) { return at(ncsfta.isfrnt(slot()), i); }
double radius(int i) { return at(ncsfta.isfrat(slot()), i); }
bool single() { return nucflg.lpnncl(slot()); }
int shells() { return ncsfta.mrsfbn(slot()); }

double pair_density(int i) {
  const double rp = rho_p(i), rn = rho_n(i);
  return C.briosw[0][0] * rp * rp + C.briosw[1][1] * rn * rn +
         (C.briosw[0][1] + C.briosw[1][0]) * rp * rn;
}

// Shell volume without 4 pi / 3.
double volume(int i) {
  const double r1 = radius(i), r0 = radius(i - 1);
  return (r1 - r0) * (r1 * r0 + r1 * r1 + r0 * r0);
}

void cross_sections(double ekesig, int isfcls, int isftrs) {
  C.ekesig = ekesig;
  const double m = part.am(C.kproj);
  C.pprsig = std::sqrt(std::max(0.0, ekesig * (ekesig + 2 * m)));
  const int s = slot();
  sigfer(part.kptoip(C.kproj), C.ekesig, C.pprsig, false, pool_table(ncsfta.isfrpp(s), 1),
         pool_table(ncsfta.isfrnp(s), 1), isfcls, isftrs, C.lrheff, false);
}

void direction_of_event() {
  const auto& d = ndnicm;
  const double p =
      std::sqrt(d.pxndni(0) * d.pxndni(0) + d.pyndni(0) * d.pyndni(0) + d.pzndni(0) * d.pzndni(0));
  if (p > 0) {
    nucge2.cximpc = d.pxndni(0) / p;
    nucge2.cyimpc = d.pyndni(0) / p;
    nucge2.czimpc = d.pzndni(0) / p;
  }
}

// Sets struck nucleon j (1 or 2) to kind kind: code, kind index and density-table pointers.
void set_kind(int j, int kind) {
  const int s = slot();
  const auto& t = ncsfta;
  nucgeo.knucij(j, s) = 7 * kind - 6;
  if (j == 1) {
    C.itfrmi = kind;
    C.isfrtt = kind == 1 ? t.isfrpt(s) : t.isfrnt(s);
    C.isfrtc = kind == 1 ? t.isfrpc(s) : t.isfrnc(s);
  } else {
    C.itfrm2 = kind;
    C.isfrt2 = kind == 1 ? t.isfrpt(s) : t.isfrnt(s);
    C.isfrc2 = kind == 1 ? t.isfrpc(s) : t.isfrnc(s);
  }
}

void local_quantities(int j, int kind) {
  auto& g = nucgeo;
  const int s = slot();
  const int is = g.isftaj(j, s);
  g.rhoncj(1, j, s) = rho_p(is);
  g.rhoncj(2, j, s) = rho_n(is);
  g.rhoimj(j, s) = rho_p(is) + rho_n(is);
  g.pfrimj(j, s) = fpfrnc(is, kind);
  g.ekfimj(j, s) = fekfnc(is, kind);
}

void smear(int j, int itab) {
  auto& g = nucgeo;
  const auto& g2 = nucge2;
  const int s = slot();
  int isfnew = 0;
  double xn, yn, zn, rn;
  unfldg(nucge3.isfcol, isfnew, g2.ximptr, g2.yimptr, g2.zimptr, g2.rimptr, xn, yn, zn, rn,
         0.25043961347997645, shells(), pool_table(ncsfta.isfrat(s), shells() + 1),
         nucsft.dradsf(s), pool_table(itab, shells() + 1), 0.0, 0.0, C.junrhf);
  g.isftaj(j, s) = isfnew;
  g.ximpcj(j, s) = xn, g.yimpcj(j, s) = yn, g.zimpcj(j, s) = zn, g.rimpcj(j, s) = rn;
}

void random_angular_momentum() {
  nucpwi.lllact = 0;
  lbrctr.angmom = 0;
  raco(lbrctr.uangmo, lbrctr.vangmo, lbrctr.wangmo);
}

// The draw of one capture; from_rstnxt: a later entry for the same projectile.
void draw(bool from_rstnxt) {
  auto& f = nucflg;
  auto& g = nucgeo;
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  auto& r = resnuc;
  const int s = slot();
  const int n = shells();
  const double m = part.am(C.kproj);
  const bool neutrino = f.lnusct, decay = f.lncdcy;
  const bool external = neutrino && ndnicm.nuclid == -1;
  if (from_rstnxt && external) {
    nuscti(C.ij, C.idummy, g2.ekecon, -1, false);
    direction_of_event();
    raco(g3.ubimpc, g3.vbimpc, g3.wbimpc);
  }
  long restarts = 0;
restart:
  if (++restarts > kMaxRestarts) flabrt("RSTSEL", "NO CAPTURE AFTER 1000000 DRAWS");
  // 1, 2. Class and number of struck nucleons.
  if (!(decay || neutrino)) f.labrst = true;
  int& nt = g.ntargt(s);
  bool fixed = false; // the first nucleon is fixed before the capture point
  if (C.lpions) {
    const double u = C.kproj == 14 ? flrndm() : 1e30;
    if (0.035 * (14 + C.bbtar) / C.bbtar > u) {
      nt = 1;
      set_kind(1, 1);
      nucgii.iprtyp = -14001;
      fixed = true;
    } else {
      nt = 2;
    }
  } else if (C.lmuonm) {
    const double u = flrndm();
    const double one = single() ? 1.0 : 0.8;
    if (one > u) {
      nt = 1;
      set_kind(1, 1);
      nucgii.iprtyp = -11001;
      fixed = true;
    } else {
      nt = 2;
    }
  } else if (C.lkaonm) {
    const double onebda = 1.0;
    if (onebda > flrndm()) {
      nt = 1;
      f.labrst = false;
      f.lstexc = true;
    }
    random_angular_momentum();
  } else if (C.lpnbar) {
    nt = 1;
    f.labrst = false;
    f.lannhl = true;
  } else if (decay || (neutrino && ndnicm.nuclid < 0)) {
    nt = 1;
    set_kind(1, ndnicm.ndnitr == 1 ? 1 : 2);
    nucgii.iprtyp =
        decay ? -1001 * g.knucij(1, s) : -(1000 * part.kptoip(C.kproj) + g.knucij(1, s));
    fixed = true;
  } else if (neutrino) {
    nt = 1;
  } else {
    flabrt("RSTSEL", "???_rest");
  }
  for (;;) {
    if (++restarts > kMaxRestarts) flabrt("RSTSEL", "NO CAPTURE AFTER 1000000 DRAWS");
    // 3. Capture point.
    double f3 = 0;
    if (single()) {
      g3.isfcol = nucsft.isfint = 1;
      g.rimpcj(1, s) = 0;
    } else {
      const double* t = nt == 2 ? C.rhsqtt : C.rhotot;
      f.lprabs = nt == 2;
      const double w = flrndm() * t[n];
      int i = 0;
      for (int k = 1; k <= n; ++k)
        if (t[k] > w) {
          i = k;
          break;
        }
      if (i == 0) {
        i = n;
        f3 = flrndm();
      } else {
        f3 = (w - t[i - 1]) / (t[i] - t[i - 1]);
      }
      g3.isfcol = nucsft.isfint = i;
      const double r0 = radius(i - 1), r1 = radius(i);
      g.rimpcj(1, s) = std::cbrt(r0 * r0 * r0 + f3 * (r1 * r1 * r1 - r0 * r0 * r0));
    }
    const int ic = g3.isfcol;
    // 4. Pair.
    if (nt == 2) {
      if (!(C.lpions || C.lmuonm)) {
        if (C.lkaonm) flabrt("RSTSEL", "K-/K0_rest");
        flabrt("RSTSEL", "???_rest");
      }
      const double rp = single() ? 0.0 : rho_p(ic), rn = single() ? 0.0 : rho_n(ic);
      const double pp = C.briosw[0][0] * rp * rp, nn = C.briosw[1][1] * rn * rn;
      const double pn = (C.briosw[0][1] + C.briosw[1][0]) * rp * rn;
      const double u = flrndm() * (pp + pn + nn);
      if (u < pp) {
        set_kind(1, 1), set_kind(2, 1);
      } else if (u < pp + pn) {
        if (C.kproj == 13)
          set_kind(1, 2), set_kind(2, 1);
        else
          set_kind(1, 1), set_kind(2, 2);
      } else {
        set_kind(1, 2), set_kind(2, 2);
      }
      nucgii.iprtyp = -(1000 * C.kproj + 10 * g.knucij(1, s) + g.knucij(2, s));
    } else if (!fixed) {
      // 5. One nucleon chosen by cross section.
      double wp, wn;
      const double zp = single() ? resnuc.ichtar : rho_p(ic);
      const double zn = single() ? 1.0 - resnuc.ichtar : rho_n(ic);
      if (neutrino) {
        wp = (nuinfo.sgrtcc(1) + nuinfo.sgrtnc(1)) * zp;
        wn = (nuinfo.sgrtcc(2) + nuinfo.sgrtnc(2)) * zn;
      } else if (single()) {
        wp = zp, wn = zn;
      } else if (C.lkaonm) {
        wp = zp * C.sigps0, wn = zn * C.signs0;
      } else {
        wp = zp * C.sigph0, wn = zn * C.signh0;
      }
      set_kind(1, flrndm() * (wp + wn) < wp ? 1 : 2);
      nucgii.iprtyp = -(1000 * part.kptoip(C.kproj) + g.knucij(1, s));
    }
    // 6. Capture point and impact.
    g2.rimptr = g.rimpcj(1, s);
    if (C.lprest) {
      g2.bimptr = g2.bimpct = g2.rimptr;
      g2.ximptr = g2.xbimpc = g2.rimptr * g3.ubimpc;
      g2.yimptr = g2.ybimpc = g2.rimptr * g3.vbimpc;
      g2.zimptr = g2.zbimpc = g2.rimptr * g3.wbimpc;
    } else {
      g2.ximptr = g2.rimptr * g3.ubimpc;
      g2.yimptr = g2.rimptr * g3.vbimpc;
      g2.zimptr = g2.rimptr * g3.wbimpc;
      const double sc = g2.ximptr * g2.cximpc + g2.yimptr * g2.cyimpc + g2.zimptr * g2.czimpc;
      g2.xbimpc = g2.ximptr - sc * g2.cximpc;
      g2.ybimpc = g2.yimptr - sc * g2.cyimpc;
      g2.zbimpc = g2.zimptr - sc * g2.czimpc;
      const double b =
          std::sqrt(g2.xbimpc * g2.xbimpc + g2.ybimpc * g2.ybimpc + g2.zbimpc * g2.zbimpc);
      g2.bimptr = g2.bimpct = b;
      const double bb = std::max(b, 1e-30);
      g3.ubimpc = g2.xbimpc / bb, g3.vbimpc = g2.ybimpc / bb, g3.wbimpc = g2.zbimpc / bb;
    }
    g2.bimmem = g2.bimpct;
    C.isfcl0 = ic;
    // 7. Position of the first nucleon.
    if (incpot.lrhfl1(s) && !single() && !neutrino && !decay) {
      smear(1, C.krhfl1 > 0 ? C.isfrtc : C.isfrtt);
    } else {
      g.isftaj(1, s) = ic;
      g.rimpcj(1, s) = g2.rimptr;
      g.ximpcj(1, s) = g2.ximptr, g.yimpcj(1, s) = g2.yimptr, g.zimpcj(1, s) = g2.zimptr;
    }
    // 8. Local quantities.
    if (single()) {
      g3.rhonct(1) = g3.rhonct(2) = g2.rhoimt = 0;
      g.pfrpro(s) = g.ekfpro(s) = 0;
      g.rhoncj(1, 1, s) = g.rhoncj(2, 1, s) = g.rhoimj(1, s) = 0;
      g.pfrimj(1, s) = g.ekfimj(1, s) = 0;
      g2.vprwll = 0;
    } else {
      g3.rhonct(1) = rho_p(ic), g3.rhonct(2) = rho_n(ic);
      g2.rhoimt = g3.rhonct(1) + g3.rhonct(2);
      g.pfrpro(s) = fpfrnc(ic, g3.ipwell);
      g.ekfpro(s) = fekfnc(ic, g3.ipwell);
      local_quantities(1, C.itfrmi);
      g2.vprwll = std::max(-nucpot.vptbpr(std::min(ic, 50)), -0.999999999999999 * g2.ekecon);
      if (C.lpions) g2.vprwll = 0;
    }
    // 9. Second nucleon.
    if (nt == 2) {
      g.isftaj(2, s) = ic;
      g.rimpcj(2, s) = g2.rimptr;
      g.ximpcj(2, s) = g2.ximptr, g.yimpcj(2, s) = g2.yimptr, g.zimpcj(2, s) = g2.zimptr;
      if (incpot.lrhfl1(s) && !single()) smear(2, C.krhfl1 > 0 ? C.isfrc2 : C.isfrt2);
      if (!single()) local_quantities(2, C.itfrm2);
    }
    // 10. Projectile in the well.
    if (decay) {
      g2.ekewll = g2.vprwll = g2.pprwll = 0;
      g2.pxproj = g2.pyproj = g2.pzproj = 0;
    } else if (neutrino) {
      g2.ekewll = g2.ekecon;
      g2.vprwll = 0;
      g2.pprwll = g2.ekecon;
      g2.pxproj = g2.ekecon * g2.cximpc;
      g2.pyproj = g2.ekecon * g2.cyimpc;
      g2.pzproj = g2.ekecon * g2.czimpc;
    } else {
      g2.ekewll = g2.ekecon < 2e-6 ? g2.vprwll : g2.ekecon + g2.vprwll;
      g2.pprwll = std::sqrt(std::max(0.0, g2.ekewll * (g2.ekewll + 2 * m)));
      g2.pxproj = g2.pprwll * g2.cximpc;
      g2.pyproj = g2.pprwll * g2.cyimpc;
      g2.pzproj = g2.pprwll * g2.czimpc;
    }
    // 11. Level and Fermi motion of the first nucleon.
    g.pnfrmj(1, s) = pfnclv(C.itfrmi, true);
    if (g.pnfrmj(1, s) < -100) goto restart;
    pfcscr(1);
    g.ekfimj(1, s) = std::max(g.ekfimj(1, s), g.ekferj(1, s) - g.ekfexj(1, s));
    // 12. Totals.
    const int k1 = g.knucij(1, s);
    if (nt == 2) {
      g.pnfrmj(2, s) = pfnclv(C.itfrm2, false);
      if (g.pnfrmj(2, s) < -100) goto restart;
      pfcscr(-2);
      g.ekfimj(2, s) = std::max(g.ekfimj(2, s), g.ekferj(2, s) - g.ekfexj(2, s));
      const int k2 = g.knucij(2, s);
      r.eres = m + g2.ekewll + part.am(k1) + g.ekferj(1, s) + part.am(k2) + g.ekferj(2, s);
      r.pxres = g.pxferj(1, s) + g2.pxproj + g.pxferj(2, s);
      r.pyres = g.pyferj(1, s) + g2.pyproj + g.pyferj(2, s);
      r.pzres = g.pzferj(1, s) + g2.pzproj + g.pzferj(2, s);
    } else {
      r.eres = g2.ekewll + m + part.am(k1) + g.ekferj(1, s);
      r.pxres = g.pxferj(1, s) + g2.pxproj;
      r.pyres = g.pyferj(1, s) + g2.pyproj;
      r.pzres = g.pzferj(1, s) + g2.pzproj;
    }
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    r.ptres = std::sqrt(r.ptres2);
    // 13. Acceptance.
    const double umosq = (r.eres - r.ptres) * (r.eres + r.ptres);
    const double umo = std::sqrt(std::max(0.0, umosq));
    const double mt = part.am(k1);
    if (C.lkaonm || C.lpnbar) {
      if (single()) {
        cross_sections(1e-5, 1, 1);
      } else {
        const bool odd = C.nrhfl1 % 2 == 1;
        cross_sections((umo - m - mt) * (umo + m + mt) / (2 * mt), odd ? ic : C.isfcl0,
                       odd ? g.isftaj(1, s) : C.isfcl0);
        double num, den;
        if (C.lkaonm)
          num = C.itfrmi == 1 ? g3.sigmps() : g3.sigmns(),
          den = C.itfrmi == 1 ? C.sigps0 : C.signs0;
        else
          num = C.itfrmi == 1 ? g3.sigmph() : g3.sigmnh(),
          den = C.itfrmi == 1 ? C.sigph0 : C.signh0;
        // Without a reference cross section the capture is accepted.
        C.frejec = den > 0 ? num / den : 1.0;
        if (!(flrndm() < C.frejec)) {
          nt = 1;
          g.knucij(1, s) = -1;
          continue;
        }
      }
    } else if (neutrino && !external) {
      C.entrno = (umo - mt) * (umo + mt) / (2 * mt);
      const double sig0 = nuinfo.sgrtcc(C.itfrmi) + nuinfo.sgrtnc(C.itfrmi);
      double sgnunc[2] = {0, 0};
      if (sig0 >= 1e-30 || spcsmp.lspcsm) nixsst(C.kproj, k1, -1, -1, C.entrno, true, sgnunc);
      const double sg = sgnunc[C.itfrmi - 1];
      C.frejec = sig0 >= 1e-30 ? sg / sig0 : 0.0;
      double frejsp = 1.000000000000001;
      if (spcsmp.lspcsm) {
        const double x = 1e11 * spcsmp.xspcsm(C.itfrmi);
        frejsp = x >= 1e-30 ? sg / x : 0.0;
      }
      const double u = flrndm();
      if (!(u < C.frejec)) {
        nt = -1;
        g.knucij(1, s) = -1;
        spcsmp.lspcrs = u >= frejsp;
        cmblnc.lnupau = !spcsmp.lspcrs;
        return;
      }
    }
    // 14. Angular momentum.  An interaction at the centre (always so on a free nucleon) has no
    // impact parameter, hence no orbital angular momentum and no defined axis.
    if (neutrino && g2.bimpct > 0) {
      auto& l = lbrctr;
      l.uangmo = g3.vbimpc * g2.czimpc - g3.wbimpc * g2.cyimpc;
      l.vangmo = g3.wbimpc * g2.cximpc - g3.ubimpc * g2.czimpc;
      l.wangmo = g3.ubimpc * g2.cyimpc - g3.vbimpc * g2.cximpc;
      double t = l.uangmo * l.uangmo + l.vangmo * l.vangmo + l.wangmo * l.wangmo - 1;
      if (std::abs(t) > 2e-15) {
        if (std::abs(t) > 2e-11)
          rt::write_l(iounit::lunerr, " Rstsel, TXYZ:", std::sqrt(1 + t), l.uangmo, l.vangmo,
                      l.wangmo);
        t = 1 - 0.5 * t + 0.375 * t * t;
        l.uangmo *= t, l.vangmo *= t, l.wangmo *= t;
      }
      l.angmom = g2.pprwll * g2.bimpct;
    } else {
      random_angular_momentum();
    }
    return;
  }
}

} // namespace

void rstsel(int kproj) {
  auto& f = nucflg;
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  const int s = slot();
  if (g3.ievpre == -1) pstfdm(kproj);
  C.kproj = kproj;
  C.bbtar = resnuc.ibtar;
  g2.ecmsbg = g2.pcmsbg = -1e30;
  C.junrhf = incpot.iunrhf % 10;
  C.krhfl1 = incpot.irhfl1 / 10 % 10;
  C.nrhfl1 = incpot.irhfl1 % 100000 / 1000;
  f.lftcur = false;
  C.lrheff = false;
  C.lpions = C.lmuonm = C.lkaonm = C.lpnbar = false;
  // Capture family and the pion index and charge of the pair weights.
  int jsp = 0, charge = 0;
  double factor = 0;
  if (kproj == 13 || kproj == 14 || kproj == 23) {
    C.lpions = true;
    jsp = cmpisg.kptojs(kproj), charge = part.ich(kproj), factor = 1.3;
  } else if (kproj == 11) {
    C.lmuonm = true;
    jsp = cmpisg.kptojs(14), charge = part.ich(14), factor = 40;
  } else if (kproj == 16 || kproj == 25) {
    C.lkaonm = true;
    jsp = cmpisg.kptojs(kproj == 16 ? 14 : 23), charge = part.ich(kproj), factor = 40;
  } else if (kproj == 2 || kproj == 9) {
    C.lpnbar = true;
  } else if (f.lncdcy) {
  } else if (f.lnusct) {
    if (ndnicm.nuclid == -1) direction_of_event();
  } else {
    rt::write_l(iounit::lunout, " *** Rstsel stopped because of unknown projectile ***");
    flabrt("RSTSEL", "STOP:RSTSEL-UNKNOWN-PROJECTILE");
  }
  // Pair weights of the absorption on two nucleons.
  C.brionr = 0;
  for (auto& row : C.briosw) row[0] = row[1] = 0;
  if (jsp > 0) {
    for (int j = 1; j <= 2; ++j) {
      const int code = j == 1 ? 1 : 8;
      const int jst = cmpisg.kptojs(code);
      const int irel = cmpisg.ipirea(1, jst, jsp);
      const int q = charge + part.ich(code);
      const double b = irel >= 1 && irel <= 10 ? cmpisg.brrein(irel) : 0.0;
      for (int i = 1; i <= 2; ++i)
        C.briosw[i - 1][j - 1] = q >= -1 && q <= 2 ? b * cmpisg.brdeou(i, q) : 0.0;
    }
    C.briosw[1][0] *= factor;
    C.briosw[0][1] *= factor;
    for (auto& row : C.briosw) C.brionr += row[0] + row[1];
    if (C.brionr > 0)
      for (auto& row : C.briosw) row[0] = 4 * row[0] / C.brionr, row[1] = 4 * row[1] / C.brionr;
  }
  // Direction.
  if (g2.ekecon <= 5e-16) {
    C.lprest = true;
    raco(g2.cximpc, g2.cyimpc, g2.czimpc);
    g3.ubimpc = -g2.cximpc, g3.vbimpc = -g2.cyimpc, g3.wbimpc = -g2.czimpc;
  } else {
    C.lprest = false;
    raco(g3.ubimpc, g3.vbimpc, g3.wbimpc);
  }
  // Radial weights per shell.
  const int n = shells();
  if (n > 100) flabrt("RSTSEL", "MORE SHELLS THAN THE TABLES RHOTOT AND RHSQTT HOLD");
  const bool sgl = single();
  if (n > 0 && !(sgl && (C.lkaonm || C.lpnbar))) {
    const auto& t = ncsfta;
    if (C.lkaonm) {
      cross_sections(0.0, 1, 1);
      C.sigps0 = g3.sigmps(), C.signs0 = g3.sigmns();
    }
    if (C.lpnbar) {
      const double e = 0.025 / std::cbrt(C.bbtar);
      cross_sections(e, 1, 1);
      C.sigph0 = g3.sigmph(), C.signh0 = g3.sigmnh();
    }
    double attpre = 1;
    for (int i = n; i >= 1; --i) {
      const double v = sgl ? 1.0 : volume(i);
      if (C.lpions || C.lmuonm) {
        C.rhsqtt[i] = sgl ? 1.0 : pair_density(i) * v;
        C.rhotot[i] = sgl ? 1.0 : rho_p(i) * v;
      } else if (C.lkaonm) {
        C.rhsqtt[i] = pair_density(i) * v;
        const double ss = C.sigps0 + C.signs0;
        C.rhotot[i] = ss > 0 ? (C.sigps0 * rho_p(i) + C.signs0 * rho_n(i)) / ss * v : 0.0;
      } else if (C.lpnbar) {
        const double sigsig = 0.1 * (C.sigph0 * rho_p(i) + C.signh0 * rho_n(i));
        const double r1 = radius(i), r0 = radius(i - 1);
        const double probb = r1 > 0 ? (r1 * r1 - r0 * r0) / (r1 * r1) : 1.0, proba = 1 - probb;
        const double ca = 4.0 / 3.0 * (r1 - r0), cb = std::sqrt(r1 * r1 - r0 * r0);
        const double aa = std::exp(-sigsig * ca), ab = std::exp(-sigsig * cb);
        C.rhotot[i] = attpre * (proba * (1 - aa) + probb * (1 - ab));
        attpre *= proba * aa;
        C.rhsqtt[i] = 1;
      } else {
        C.rhsqtt[i] = 1;
        // A free nucleon has no density tables: its one shell holds the whole target.
        if (sgl) {
          C.rhotot[i] = 1;
          continue;
        }
        const double rp = at(t.isfrpc(s), i), rn = at(t.isfrnc(s), i);
        if (f.lncdcy) {
          C.rhotot[i] = (ndnicm.ndnitr == 1 ? rp : rn) * v;
        } else if (ndnicm.nuclid >= 0) {
          C.rhotot[i] = ((nuinfo.sgrtcc(1) + nuinfo.sgrtnc(1)) * rp +
                         (nuinfo.sgrtcc(2) + nuinfo.sgrtnc(2)) * rn) *
                        v;
        } else {
          C.rhotot[i] = (ndnicm.ndnitr == 1 ? rp : rn) * v;
        }
      }
    }
    if (!sgl) {
      C.rhotot[0] = C.rhsqtt[0] = 0;
      for (int i = 1; i <= n; ++i) {
        C.rhotot[i] += C.rhotot[i - 1];
        C.rhsqtt[i] += C.rhsqtt[i - 1];
      }
    }
  }
  draw(false);
}

void rstnxt() { draw(true); }

} // namespace voran
