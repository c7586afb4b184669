// Least versions of the services of the cascade entry whose full forms belong to the cascade
// tracking, the nucleon and hadron collisions and the cascade potentials.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/entry_services.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "nuclear/nucleon_shell_tables.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/pntflg.hpp"
#include "records/resnuc.hpp"
#include "run/random.hpp"

namespace voran {

// Minimal version: the free hadron-nucleon cross sections at the momentum poo, without Fermi
// motion or density dependence.  Elastic is total less inelastic; the inelastic part is
// strangeness exchange for antikaons and annihilation for antinucleons; pions lose a tenth of
// their total to absorption on a proton-neutron pair (two channels of equal weight).  Leptons
// and photons get no cross section.
void sigfer(int kp, double /*ekin*/, double poo, bool /*lfermi*/, const double* /*rppipt*/,
            const double* /*rnpipt*/, int /*isfcls*/, int /*isftrs*/, bool /*lrheff*/,
            bool /*lbchck*/) {
  auto& g3 = nucge3;
  g3.sigmpr.fill(0);
  g3.sigmnu.fill(0);
  g3.sigmdc = 0;
  nucge2.sigmap = nucge2.sigman = 0;
  if (kp < -6 || kp > 64) flabrt("SIGFER", "UNKNOWN PARTICLE CODE");
  if (kp <= -1) flabrt("SIGFER", "IONS AND OPTICAL PHOTONS HAVE NO CROSS SECTION");
  const int fam = part.iptype(kp);
  if (fam == 0 || !(poo > 0)) return;
  auto fill = [&](auto& s, double tot, double inel) {
    tot = std::max(0.0, tot);
    inel = std::clamp(inel, 0.0, tot);
    double el = tot - inel;
    const int j = std::abs(fam);
    if (j == 5)
      s(5) = inel;
    else if (j == 2)
      s(6) = inel;
    else
      s(3) = inel;
    if (fam == 3) {
      const double a = 0.1 * tot;
      if (el >= a) {
        el -= a;
      } else {
        s(3) -= a - el;
        el = 0;
      }
      s(4) = a;
    }
    s(1) = el;
  };
  fill(g3.sigmpr, shptot(kp, poo), shpine(kp, poo));
  fill(g3.sigmnu, shntot(kp, poo), shnine(kp, poo));
  double sp = 0, sn = 0;
  for (int i = 1; i <= 6; ++i) sp += g3.sigmpr(i), sn += g3.sigmnu(i);
  nucge2.sigmap = 0.1 * sp;
  nucge2.sigman = 0.1 * sn;
  if (fam == 3) {
    // Two-nucleon absorption on a pair of unlike nucleons, either wave with equal weight.
    auto& a = cmpisg.sgabsr;
    for (int k = 1; k <= 2; ++k) {
      const int jp = 3 - k;
      double c = 0;
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 2; ++j) {
          if (i <= 2 && j == jp) c += 0.5;
          a(k, j, i) = c;
        }
    }
  }
}

// Minimal version: the n-p angular distribution is isotropic in the centre of mass; the
// fraction of it outside [csthmn, csthmx].
double paufnp(double /*ekelab*/, double csthmn, double csthmx) {
  return (std::max(-1.0, csthmn) + 1) / 2 + (1 - std::min(1.0, csthmx)) / 2;
}

// Minimal version: nucleons get their shell tables from the nucleon potential; every other
// hadron feels only the Coulomb potential of its charge.  The barrier tests on entry judge
// nucleons (no interaction), pions and antikaons (at-rest selection).
void setvpi(int kproj, double& vbarmx, const double* sgsvpi, bool& lblwbr, bool& lbrblw, int jptype,
            bool lbimsl) {
  auto& f = pntflg;
  auto& p = nucpot;
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  const int k = currpt.iptcur;
  const auto& t = ncsfta;
  f.lnclns = f.lancls = f.lpions = f.lkaons = f.lkbars = f.lhyper = false;
  f.lahype = f.lchrmd = f.lntrno = f.lmsres = f.lbrres = false;
  const int mc = t.mcsfbn(k), mr = t.mrsfbn(k);
  auto zero_table = [&] {
    for (int i = 0; i <= mc + 1; ++i) p.vptbpr(i) = 0;
    nucsft.vcoumx(k) = 0;
    p.vprnuc = p.bnddff = p.bndfco = 0;
  };
  auto coulomb_table = [&](int ch) {
    nucsft.vcoumx(k) = 0;
    p.vptbpr(0) = ch * pool_double(t.isfcot(k) + 1);
    for (int i = 1; i <= mc; ++i) {
      p.vptbpr(i) = ch * pool_double(t.isfcot(k) + i);
      nucsft.vcoumx(k) = std::max(nucsft.vcoumx(k), p.vptbpr(i));
    }
    p.vptbpr(mc + 1) = 0;
    p.vprnuc = p.bnddff = p.bndfco = 0;
  };
  auto copy_densities = [&] {
    for (int i = 1; i <= mr; ++i) {
      p.rhoeff(i, 1) = pool_double(t.isfrpt(k) + i);
      p.rhoeff(i, 2) = pool_double(t.isfrnt(k) + i);
    }
    p.radeff = nucgeo.radtot(k);
    incpot.mesfbn = mr;
  };
  auto below = [&] {
    const double e = g2.ekecon - 5e-4;
    return vbarmx >= e || p.vptbpr(mr) > e ||
           p.vprnuc + p.bnddff + part.ich(g3.kprin) * nucsft.v0ccou(k) > e;
  };
  if (jptype == 1) {
    f.lnclns = true;
    g3.ipwell = kproj / 8 + 1;
    g2.wllred = 1;
    if (lbimsl) g3.bndnuc = g3.bndpot = nucgeo.bnenrg(g3.ipwell, k);
    nucvpi(t.mrsfbn(k), t.mvsfbn(k), mc, t.nsfrht(k), pool_table(t.isfcot(k) + 1, mc),
           pool_table(t.isfvpt(k) + 1, 2 * t.mvsfbn(k)),
           pool_table(t.isfvet(k) + 1, 2 * t.mvsfbn(k)),
           pool_table(t.isfrpt(k) + 1, 2L * t.nsfrht(k) * t.mvsfbn(k)),
           pool_table(t.isfrat(k), mc + 1), sgsvpi);
    if (lbimsl && below()) {
      lblwbr = true;
      nucpwi.lllact = 0;
      g2.opacty = 2;
      g3.opnopa = 2;
      return;
    }
  } else {
    g3.ipwell = nucgeo.itncmx(k);
    if (f.llepph) {
      g2.wllred = 0;
      if (lbimsl) g3.bndnuc = g3.bndpot = 0;
      if (f.lneulp) {
        zero_table();
        f.lntrno = kproj != 7;
        if (lbimsl && kproj == 7) flabrt("SETVPI", "STOP:Setvpi_photon/neutrino");
      } else {
        coulomb_table(part.ich(kproj));
      }
      copy_densities();
    } else if (jptype == -1) {
      if (g2.ekecon >= 2e-6) flabrt("SETVPI", "STOP:SETVPI-NUCDCY-EKECON");
      g2.wllred = 0;
      if (lbimsl) g3.bndnuc = g3.bndpot = 0;
      for (int i = 0; i <= mc + 1; ++i) p.vptbpr(i) = 0;
      nucsft.vcoumx(k) = 0;
      p.radeff = nucgeo.radtot(k);
    } else if (jptype >= -11 && jptype <= 11) {
      const int j = std::abs(jptype);
      bool* sw = j == 2   ? &f.lancls
                 : j == 3 ? &f.lpions
                 : j == 4 ? &f.lkaons
                 : j == 5 ? &f.lkbars
                 : j <= 8 ? &f.lhyper
                          : &f.lahype;
      *sw = true;
      g2.wllred = 1;
      if (lbimsl) g3.bndnuc = g3.bndpot = nucgeo.bnenrg(3, k);
      coulomb_table(part.ich(kproj));
      copy_densities();
      if (lbimsl && (jptype == 3 || j == 5) && below()) lbrblw = true;
    } else {
      flabrt("SETVPI", "INVALID JPTYPE");
    }
  }
  vbarmx = std::max(vbarmx, nucsft.vcoumx(k));
}

// Minimal version: a momentum uniform in the Fermi sphere of the nucleus's centre; it never
// fails.
double pfnclv(int inc, bool /*linnew*/) {
  return nucgeo.pfrcen(inc, currpt.iptcur) * std::cbrt(flrndm());
}

// Minimal version: the Fermi momentum of the level drawn, in an isotropic direction, without a
// recoil correction or level correction; zero on a single-nucleon target.
void pfcscr(int jjnuc) {
  auto& g = nucgeo;
  const int j = std::abs(jjnuc);
  const int s = currpt.iptcur;
  double pf = std::max(0.0, g.pnfrmj(j, s));
  if (nucflg.lpntrg()) pf = 0;
  double tx, ty, tz;
  raco(tx, ty, tz);
  const double am = nucdat.amnucl(g.knucij(j, s) == 8 ? 2 : 1);
  g.pxferj(j, s) = pf * tx;
  g.pyferj(j, s) = pf * ty;
  g.pzferj(j, s) = pf * tz;
  g.ekferj(j, s) = std::sqrt(pf * pf + am * am) - am;
  g.ekfexj(j, s) = 0;
  g.pnfrmj(j, s) = pf;
}

// Minimal version: the level occupation of the nucleus is not followed.
void nclvin() {}
// Minimal version: the level occupation of the nucleus is not followed.
void nclvst(int /*ia*/, int /*iz*/, double /*value*/) {}

// Minimal version: no Glauber stage (length 0).
double gllngt(int /*kproj*/, double /*pnucco*/, double& bslohp, double& curvhp, double& rhofhp,
              double& bslohn, double& curvhn, double& rhofhn) {
  bslohp = curvhp = rhofhp = bslohn = curvhn = rhofhn = 0;
  return 0;
}
// Minimal version: with no Glauber stage there is no length to adjust.
void glaadj(double& /*gllncr*/) {}
// Minimal version: with no Glauber stage the inelastic first collision is handled alone.
void stglau(int /*kproj*/, double /*ekesig*/, double /*pprsig*/, double /*gllncr*/,
            double /*bslohp*/, double /*bslohn*/, const double* /*sgunfl*/, int /*isfsav*/) {}

// Minimal version: the projectile is absorbed on one nucleon at rest at the nucleus's centre, a
// proton with probability Z/A.
void rstsel(int kproj) {
  auto& g = nucgeo;
  const int s = currpt.iptcur;
  const bool proton = flrndm() * currpt.abcur < currpt.zzcur;
  const int kind = proton ? 1 : 2;
  g.ntargt(s) = 1;
  g.knucij(1, s) = proton ? 1 : 8;
  g.isftaj(1, s) = 1;
  g.rimpcj(1, s) = g.ximpcj(1, s) = g.yimpcj(1, s) = g.zimpcj(1, s) = 0;
  g.pxferj(1, s) = g.pyferj(1, s) = g.pzferj(1, s) = 0;
  g.ekferj(1, s) = g.ekfexj(1, s) = g.pnfrmj(1, s) = 0;
  auto& g2 = nucge2;
  g2.pxproj = g2.pnucco * g2.cximpc;
  g2.pyproj = g2.pnucco * g2.cyimpc;
  g2.pzproj = g2.pnucco * g2.czimpc;
  g2.ekewll = g2.ekecon;
  g2.pprwll = g2.pnucco;
  auto& r = resnuc;
  r.pxres = g2.pxproj, r.pyres = g2.pyproj, r.pzres = g2.pzproj;
  r.ptres2 = g2.pnucco * g2.pnucco;
  r.ptres = g2.pnucco;
  r.eres = part.am(kproj) + g2.ekecon + nucdat.amnucl(kind);
}
// Minimal version: a capture is not continued.
void rstnxt() { nucgeo.ntargt(currpt.iptcur) = -1000; }

} // namespace voran
