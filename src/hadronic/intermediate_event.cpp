// One event of the older intermediate-energy hadron-nucleus model: the projectile is
// classified, captured or absorbed when slow, else it makes one leading collision with a
// Fermi-moving bound nucleon, peripheral or central with energy set aside for a cascade of
// knocked-on nucleons; the products are kept or absorbed, the residual nucleus and the cascade
// budget are settled, the grey protons and neutrons are emitted one by one and the balance is
// closed. Products leave in genstk with their model codes and total energies.
#include <algorithm>
#include <array>
#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/intermediate_model.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "numerics/random.hpp"
#include "numerics/umfadj.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/finlsp.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/nucdat.hpp"
#include "records/nucfrh.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kAmu = 0.9312389069362119;
constexpr double kElectron = 0.00051099906;
constexpr double kEthr = 0.001;
// Turns of the grey-emission loop and passes of its invariant-mass adjustment: every turn
// emits, rejects or closes a nucleon, so these bounds are far beyond any event.
constexpr int kMaxGreyTurns = 100000;
constexpr int kMaxMassPasses = 1000;
constexpr int kMaxCentralDraws = 100000;

// Projectile class by model code 1..30: 0 absorbable mesons, -1 antinucleons, 1 nucleons and
// kaons, 4 hyperons, 2 the others.
constexpr int kIxpi[30] = {1, -1, 2, 2, 2, 2, 2, 1, -1, 2, 2, 2, 0, 0, 1,
                           0, 4,  4, 2, 4, 4, 4, 0, 1,  1, 2, 2, 2, 2, 2};
constexpr int kJamc[30] = {1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int kVirtual[15] = {1, 2, 8, 9, 12, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25};

double cmass(int c) { return c <= 94 ? abltis.am(c) : part.am(c); }
int ccharge(int c) { return c <= 94 ? abltis.ich(c) : part.ich(c); }
int cbaryon(int c) { return c <= 94 ? abltis.ibar(c) : part.ibar(c); }

double nuclear_mass(double a, double z) {
  if (rt::nint(a) < 1) return 0.0;
  int k = 0;
  return a * kAmu + 0.001 * exmsaz(a, z, true, k);
}

enum class Next { products, residual, grey, done, central };

struct Pelmov {
  int it = 0, inxpi = 0, nxpi = 0, itj = 0, ihaca = 0, i653 = 0, i1651 = 0, iperco = 0;
  int innab1 = 0, innab2 = 0;
  bool lnnabs = false;
  double elab = 0, tlab = 0, plab = 0, vrsfrm = 0, v0old = 0, ammit = 0, ammta = 0;
  double tpk = 0, tnk = 0, tv = 0, tpnvk = 0, tpkte = 0, tnkte = 0, toeff = 0;
  double elpp = 0, plpp = 0, t3 = 0, ekrec0 = 0, tveuz0 = 0, ecmo = 0, emd = 0, umin2 = 0;
  double cx = 0, cy = 0, cz = 0, bbtar = 0, zztar = 0;
  std::array<double, 15> amhh{};
};
Pelmov pm;

void cutoffs() {
  double g = 0;
  pm.tnkte = std::max(0.003, (0.5 - 0.25 * flnrrn(g)) * nucdat.ekmnnu(2));
  pm.tpkte = std::max(0.003, (0.5 - 0.25 * flnrrn(g)) * nucdat.ekmnnu(1));
}

// The projectile's baryon number and charge join the nucleus.
void capture_bookkeeping() {
  Resnuc& r = resnuc;
  const int b = cbaryon(pm.it), q = ccharge(pm.it);
  r.anow += b;
  r.znow += q;
  r.ktarp -= q;
  r.ktarn -= b - q;
}

void restore_masses() {
  if (!nucfrh.lvmass) return;
  for (int k = 0; k < 15; ++k) abltis.am(kVirtual[k]) = pm.amhh[k];
}

// Kinematics of the leading collision with the leading hadron at (elpp, plpp, t3) and the
// residual excitation tveuz + dex.
struct Kin {
  double ekres = 0, r = 0, ezero = 0, espent = 0, eleft = 0, umo2 = 0, deltu2 = 0, amstar = 0;
  double eex = 0;
};

Kin kinematics(double dex, double rterm_extra, bool rmax) {
  const Cmblnc& c = cmblnc;
  const Nucdat& nd = nucdat;
  const Nucfrh& f = nucfrh;
  Kin k;
  const double u[3] = {pm.cx, pm.cy, pm.cz};
  const double pfsq = c.pxfrm * c.pxfrm + c.pyfrm * c.pyfrm + c.pzfrm * c.pzfrm;
  const double pfs = c.pxfrm * u[0] + c.pyfrm * u[1] + c.pzfrm * u[2];
  k.eex = c.tveuz + dex;
  k.amstar = f.amtres + k.eex;
  const double dp = pm.plab - pm.plpp;
  const double pr2 = pfsq + dp * dp - 2 * pfs * dp;
  k.ekres = std::sqrt(k.amstar * k.amstar + pr2) - k.amstar;
  k.r = k.ekres - (pm.elab - pm.elpp) + dex + rterm_extra;
  if (rmax) k.r = std::max(pm.ekrec0, k.ekres - (pm.elab - pm.elpp));
  k.ezero = c.efrm - nd.v0well(f.itj) - k.r - nd.ebndng(f.itj);
  k.espent = pm.elpp + k.ezero;
  k.eleft = c.ettot - k.espent;
  k.umo2 = k.ezero * k.ezero + pm.t3 * pm.t3 - pfsq + 2 * (pm.elpp * k.ezero - pfs * pm.plpp);
  k.deltu2 = pm.umin2 - k.umo2;
  return k;
}

// Capture of the projectile after the leading collision gave up.
Next capture_after_failure() {
  nucdat.v0well(nucfrh.itj) -= nucfrh.v0extr;
  capture_bookkeeping();
  return Next::residual;
}

// Stage 2: the leading collision (peripheral or central).
Next leading_collision() {
  Cmblnc& c = cmblnc;
  Nucdat& nd = nucdat;
  Nucfrh& f = nucfrh;
  const Finlsp& fl = finlsp;
  const int itj = f.itj;
  ferset();
  pm.ekrec0 = f.ekrecl;
  pm.tveuz0 = c.tveuz;
  const double u[3] = {pm.cx, pm.cy, pm.cz};
  const double pfsq = c.pxfrm * c.pxfrm + c.pyfrm * c.pyfrm + c.pzfrm * c.pzfrm;
  const double pfs = c.pxfrm * u[0] + c.pyfrm * u[1] + c.pzfrm * u[2];
  {
    const double ekres = std::sqrt((f.amtres + 2e-8) * (f.amtres + 2e-8) + pfsq) - f.amtres - 2e-8;
    const double ekrecl = ekres - pm.tveuz0 + 2e-8;
    const double ezero = c.efrm - nd.v0well(itj) - ekrecl - nd.ebndng(itj);
    pm.ecmo = (ezero + pm.elab) * (ezero + pm.elab) - pm.plab * pm.plab - pfsq - 2 * pm.plab * pfs;
  }
  pm.umin2 = (pm.ammit + pm.ammta) * (pm.ammit + pm.ammta);
  if (pm.umin2 > pm.ecmo && pm.nxpi == 0) {
    nd.v0well(itj) -= f.v0extr;
    capture_bookkeeping();
    pm.tpk = pm.tnk = pm.tv = pm.tpnvk = 0;
    pm.toeff = pm.elab - cbaryon(pm.it) * pm.ammit;
    corstp(pm.toeff);
    cutoffs();
    return Next::residual;
  }
  f.ekrecl = pm.ekrec0;
  const double a23 = std::pow(pm.bbtar, 2.0 / 3.0);
  const bool peripheral = flrndm() >= 1 - 1 / a23 && pm.nxpi == 0;
  if (peripheral) {
    pm.iperco = 1;
    pm.toeff = pm.elab - pm.ammit;
    corstp(pm.toeff);
    cutoffs();
    pm.elpp = pm.elab;
    pm.plpp = pm.plab;
    pm.t3 = pm.ammit;
    double dex = 0;
    const double pspesq = pm.plab * pm.plab + pfsq + 2 * pm.plab * pfs;
    double ekres = 0;
    bool ok = false;
    for (int iumo = 1; iumo <= 4; ++iumo) {
      const double eex = c.tveuz + dex;
      const double amstar = f.amtres + eex;
      ekres = std::sqrt(amstar * amstar + pfsq) - amstar;
      const double r = dex + ekres;
      const double ezero = c.efrm - nd.v0well(itj) - r - nd.ebndng(itj);
      const double espent = pm.elpp + ezero;
      const double umo2 = espent * espent - pspesq;
      const double deltu2 = pm.umin2 - umo2;
      const double eleft = c.ettot - espent + f.deleft;
      if (deltu2 <= 0) {
        ok = true;
        break;
      }
      double deltex = 0.5 * deltu2 * eleft / (espent * amstar);
      deltex = std::isnan(deltex) ? eex : std::min(eex, deltex);
      dex -= deltex;
    }
    if (!ok) {
      pm.tpk = pm.tnk = 0;
      return capture_after_failure();
    }
    resnuc.ekres = ekres;
    for (;;) {
      ++pm.ihaca;
      if (pm.plpp < 0.0001) {
        rt::write_l(lunerr, " Pelmov: iperco=1,plpp,elpp,it", pm.plpp, pm.elpp, pm.it);
        rt::write_l(lunerr, "      IHACA,LVMASS,ELAB,PLAB", pm.ihaca, f.lvmass, pm.elab, pm.plab);
      }
      ferhav(pm.it, pm.elpp, pm.plpp, pm.cx, pm.cy, pm.cz);
      if (c.lresmp) return Next::done;
      if (pm.ihaca > 15) break;
      if (fl.ih == 0 || (fl.ih <= 1 && pm.inxpi < 0)) {
        nd.v0well(itj) += f.v0extr;
        continue;
      }
      break;
    }
    c.tveuz += f.ekrecl;
    pm.tv = c.tveuz;
    pm.tpk = pm.tnk = 0;
    return Next::products;
  }
  pm.iperco = -1;
  pm.i1651 = 0;
  return Next::central;
}

// The central collision from its restart point.
Next central_collision() {
  Cmblnc& c = cmblnc;
  Nucdat& nd = nucdat;
  Nucfrh& f = nucfrh;
  const Finlsp& fl = finlsp;
  const int itj = f.itj;
  c.tveuz = pm.tveuz0;
  genstk.np = genstk.np0;
  pm.i653 = 0;
  const bool antibaryon = cbaryon(pm.it) < 0;
  for (int draw = 0;; ++draw) {
    if (draw >= kMaxCentralDraws) flabrt("PELMOV", "NO CASCADE DRAW LEAVES A LEADING HADRON");
    ++pm.i653;
    pm.toeff = pm.tlab;
    pm.emd = 0;
    if (pm.inxpi <= 0) {
      const double ecms = std::sqrt(std::max(pm.ecmo, 0.0));
      pm.emd = pm.inxpi == -1 && pm.nxpi == 1 ? 2 * pm.ammit : 0.0;
      const double eci =
          ((ecms + pm.emd) * (ecms + pm.emd) - pm.ammit * pm.ammit - pm.ammta * pm.ammta) /
          (2 * pm.ammta);
      pm.toeff = std::max(pm.tlab, eci - pm.ammit);
    }
    corrnc(pm.toeff);
    cutoffs();
    pm.tpk = c.eincp;
    pm.tnk = c.eincn;
    pm.tv = c.tvgre0;
    pm.t3 = pm.ammit;
    pm.tpnvk = pm.tpk + pm.tnk + pm.tv;
    pm.elpp = pm.elab - pm.tpnvk;
    const double elim = antibaryon || pm.nxpi == 1 ? part.am(13) : pm.ammit + 1e-8;
    if (pm.elpp < elim && pm.i653 > 3 && pm.tpnvk > 0) {
      const double fs = 1 + (pm.elpp - elim) / pm.tpnvk;
      pm.tpk *= fs;
      pm.tnk *= fs;
      pm.tv *= fs;
      pm.tpnvk *= fs;
      pm.elpp = elim;
    }
    if (pm.elpp < 0) continue;
    if (pm.elpp <= pm.t3 && !antibaryon && pm.nxpi == 0) continue;
    bool skip_passes = false;
    if ((antibaryon && pm.elpp <= pm.t3) || pm.nxpi == 1) {
      pm.plpp = std::sqrt(std::max(pm.elpp * pm.elpp - pm.t3 * pm.t3, 0.0));
      skip_passes = true;
    }
    double dex = 0;
    if (!skip_passes && pm.elpp > pm.t3 && pm.nxpi == 0) {
      double ah_prev = 0;
      for (int iumo = 1; iumo <= 5; ++iumo) {
        pm.plpp = std::sqrt(pm.elpp * pm.elpp - pm.t3 * pm.t3);
        const Kin k = kinematics(dex, 0, false);
        const bool ldeltx = iumo == 1 ? k.r >= 0 : k.r >= ah_prev;
        if (k.deltu2 <= 0) break;
        const double u[3] = {pm.cx, pm.cy, pm.cz};
        const double pfs = c.pxfrm * u[0] + c.pyfrm * u[1] + c.pzfrm * u[2];
        // umo2 grows with the leading energy elpp at fixed ezero by 2 (ezero - pfs elpp/plpp)
        // per unit; when the excitation falls by w per unit at the same time, ezero rises by w
        // and elpp ezero adds 2 w (ezero + elpp). D is half of that rate.
        const double w = pm.tpnvk > 0 ? (k.eex - 1e-8) / pm.tpnvk : 0.0;
        double d = k.ezero - pfs * pm.elpp / pm.plpp;
        if (ldeltx) d += w * (k.ezero + pm.elpp);
        double ah = d > 0 ? 1.01 * 0.5 * k.deltu2 / d : pm.tpnvk;
        ah = std::min(ah, pm.tpnvk);
        double deltex = 0;
        if (ldeltx) {
          if (pm.tpnvk > 0) {
            deltex = w * ah;
          } else {
            deltex =
                std::min(k.eex - 1e-8, 1.01 * 0.5 * k.deltu2 * k.eleft / (k.amstar * k.espent));
          }
        }
        if (pm.tpnvk > 0) {
          const double fs = 1 - ah / pm.tpnvk;
          pm.tpk *= fs;
          pm.tnk *= fs;
          pm.tv *= fs;
        }
        pm.tpnvk -= ah;
        pm.elpp = std::max(pm.elpp + ah, pm.t3 + 0.01);
        dex -= deltex;
        ah_prev = ah;
      }
      pm.plpp = std::sqrt(std::max(pm.elpp * pm.elpp - pm.t3 * pm.t3, 0.0));
    }
    // Kinematic check.
    Kin k = kinematics(dex, 0, true);
    if (k.deltu2 < 0) break;
    if (pm.emd <= 0) {
      pm.elpp = pm.t3;
      pm.plpp = 0;
      break;
    }
    // Annihilation: a pseudo-mass of the leading antibaryon.
    pm.t3 = 0.5 * std::sqrt(std::max(k.espent * k.espent - (c.pxfrm * c.pxfrm + c.pyfrm * c.pyfrm +
                                                            c.pzfrm * c.pzfrm),
                                     0.0));
    int tries = 0, fails = 0;
    bool found = false, capture = false;
    for (;;) {
      if (++tries > 100) {
        for (int uu : {lunout, lunerr})
          rt::write_l(uu, " Pelmov: impossible to get the pseudo-mass!!",
                      " Plpp always negative, Plpp,Elpp", pm.plpp, pm.elpp);
        capture = true;
        break;
      }
      if (pm.elpp * pm.elpp - pm.t3 * pm.t3 <= 0) {
        pm.t3 *= 0.9;
        continue;
      }
      pm.plpp = std::sqrt(pm.elpp * pm.elpp - pm.t3 * pm.t3);
      pm.umin2 = (pm.t3 + pm.ammta) * (pm.t3 + pm.ammta);
      k = kinematics(dex, 0, true);
      if (k.deltu2 > 0) {
        if (++fails > 10) {
          rt::write_l(lunerr, " Pelmov: impossible to get the pseudo-mass!!", tries, k.deltu2);
          capture = true;
          break;
        }
        pm.t3 *= 0.9;
        continue;
      }
      found = true;
      break;
    }
    pm.umin2 = (pm.ammit + pm.ammta) * (pm.ammit + pm.ammta);
    if (capture || !found) return capture_after_failure();
    if (pm.t3 < 0.3 * part.am(1) && pm.i653 <= 9) {
      pm.i653 = std::max(pm.i653, 4);
      continue;
    }
    if (pm.t3 < 0.14) return capture_after_failure();
    const double etkor = pm.t3 + pm.tpnvk;
    const double etrest = pm.elab + pm.ammta - etkor;
    const double tkor = pm.tpnvk > 0 ? std::min(0.0, etrest) / pm.tpnvk + 1 : 1.0;
    if (tkor < 1e-6) continue;
    pm.tv *= tkor;
    pm.tpk *= tkor;
    pm.tnk *= tkor;
    c.tvgre0 = pm.tv;
    pm.tpnvk = pm.tpk + pm.tnk + pm.tv;
    pm.elpp = pm.elab - pm.tpnvk;
    pm.plpp = std::sqrt(std::max(pm.elpp * pm.elpp - pm.t3 * pm.t3, 0.0));
    // Virtual masses for this collision.
    f.lvmass = true;
    for (int i = 0; i < 15; ++i) {
      const int kk = kVirtual[i];
      pm.amhh[i] = abltis.am(kk);
      if (abltis.ibar(kk) != 0) abltis.am(kk) = std::min(abltis.am(kk), pm.t3);
    }
    break;
  }
  // Generator calls.
  for (;;) {
    ++pm.ihaca;
    if (pm.plpp < 0.0001) {
      rt::write_l(lunerr, " Pelmov: iperco=0,eelab,pplab,it", pm.elpp, pm.plpp, pm.it);
      rt::write_l(lunerr, "      IHACA,LVMASS,ELAB,PLAB", pm.ihaca, f.lvmass, pm.elab, pm.plab);
    }
    ferhav(pm.it, pm.elpp, pm.plpp, pm.cx, pm.cy, pm.cz);
    if (pm.ihaca > 15) break;
    if (fl.ih == 0) {
      nd.v0well(itj) += f.v0extr;
      continue;
    }
    if (pm.inxpi < 0 && pm.nxpi > 0) {
      int ibarot = 0;
      for (int i = 1; i <= fl.ih; ++i) ibarot += std::abs(cbaryon(fl.ith(i)));
      if (ibarot > 0) {
        nd.v0well(itj) += f.v0extr;
        continue;
      }
    }
    if (fl.ih <= 1 && pm.inxpi < 0) {
      nd.v0well(itj) += f.v0extr;
      continue;
    }
    break;
  }
  return Next::products;
}

void store_product(int c, double e, double p, double ux, double uy, double uz) {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) {
    for (int u : {lunout, lunerr})
      rt::write_l(u, " !!!! Common gentsk overflow in eventv.", " Execution terminated !!!!");
    flabrt("PELMOV", "GENSTK OVERFLOW");
  }
  const int n = ++g.np;
  g.kpart(n) = c;
  g.cxr(n) = ux;
  g.cyr(n) = uy;
  g.czr(n) = uz;
  g.tki(n) = e;
  g.plr(n) = p;
}

// Stage 3: products of the leading collision. central: a repetition is asked for.
Next products_stage() {
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  Nucfrh& f = nucfrh;
  Finlsp& fl = finlsp;
  Nucdat& nd = nucdat;
  restore_masses();
  double echck = c.ettot, pch[3] = {c.pxttot, c.pyttot, c.pzttot};
  for (int k = 1; k <= fl.ih; ++k) {
    echck -= fl.elh(k);
    pch[0] -= fl.plh(k) * fl.cxh(k);
    pch[1] -= fl.plh(k) * fl.cyh(k);
    pch[2] -= fl.plh(k) * fl.czh(k);
  }
  const double umo2 = (echck + f.deleft) * (echck + f.deleft) -
                      (pch[0] * pch[0] + pch[1] * pch[1] + pch[2] * pch[2]);
  if (fl.ih <= 1) {
    r.amnres = r.amntar;
    r.ammres = r.ammtar;
    f.amtres = parevt.latmss ? r.ammtar : r.amntar;
  }
  if (umo2 < f.amtres * f.amtres) {
    ++pm.i1651;
    if (pm.i1651 > 4 || pm.ihaca > 10) {
      c.lresmp = true;
      return Next::done;
    }
    nd.v0well(f.itj) += f.v0extr;
    return Next::central;
  }
  const double elres = echck - r.amnres;
  if (pm.iperco == -1) {
    const double elres0 = c.tveuz + pm.tpnvk;
    if (pm.tpnvk <= 0 || elres0 == 0) {
      pm.tpk = 0.4 * elres;
      pm.tnk = 0.5 * elres;
      pm.tv = 0.1 * elres;
      c.tvgre0 = c.tveuz = 0.05 * elres;
    } else {
      const double aa65 = elres / elres0;
      c.tveuz *= aa65;
      c.tvgre0 *= aa65;
      pm.tpk *= aa65;
      pm.tnk *= aa65;
      pm.tv = c.tvgre0 + c.tveuz;
    }
  } else {
    pm.tpk = pm.tnk = c.tvgre0 = 0;
    c.tveuz = pm.tv = elres;
  }
  if (f.lvmass) {
    for (int k = 1; k <= fl.ih; ++k) {
      const int cc = std::min(fl.ith(k), 30);
      if (cc >= 1 && kJamc[cc - 1] != 0) {
        const double m = cmass(fl.ith(k));
        const double en = std::sqrt(fl.plh(k) * fl.plh(k) + m * m);
        echck += fl.elh(k) - en;
        fl.elh(k) = en;
      }
    }
  }
  if (fl.ih == 0) {
    capture_bookkeeping();
    return Next::residual;
  }
  if (fl.ih == 1) {
    const double t = fl.elh(1) - cmass(fl.ith(1));
    if (t > 1e-20) {
      const double ade = (1 + 0.003 * pm.bbtar) * 0.12 / t;
      const double dex = std::exp(-2.4649 / ade);
      const double a2 = 1.57 * dex, a1 = 0.5 * ade * (1 - dex);
      double cth = 0, sth = 0;
      if (flrndm() < a1 / (a1 + a2)) {
        double th = 0;
        for (int k = 0;; ++k) {
          if (k >= kMaxGreyTurns) flabrt("PELMOV", "DEFLECTION NEVER BELOW 90 DEGREES");
          th = std::sqrt(-ade * std::log(1 - flrndm() * (1 - dex)));
          if (th <= 1.57) break;
        }
        cth = std::cos(th);
        sth = std::sin(th);
      } else {
        cth = -flrndm();
        sth = std::sqrt((1 - cth) * (1 + cth));
      }
      double sfe = 0, cfe = 1;
      sfecfe(sfe, cfe);
      double x = 0, y = 0, z = 0;
      ttrans(fl.cxh(1), fl.cyh(1), fl.czh(1), cth, sth, sfe, cfe, x, y, z);
      fl.cxh(1) = x;
      fl.cyh(1) = y;
      fl.czh(1) = z;
    }
  } else {
    r.anow -= 1;
    if (f.itj == 1) {
      r.znow -= 1;
      ++r.ktarp;
    } else {
      ++r.ktarn;
    }
  }
  genstk.np = genstk.np0;
  for (int k = 1; k <= fl.ih; ++k) {
    const int cc = fl.ith(k);
    const double m = cmass(cc);
    const int q = ccharge(cc), b = cbaryon(cc);
    bool lthr = rt::nint(r.anow) > 3 && rt::nint(r.znow) > 2;
    if (!lthr) {
      const int ap = rt::nint(r.anow) + b, zp = rt::nint(r.znow) + q;
      lthr = ap >= zp && zp >= 0 && ap > 0;
    }
    if (lthr && fl.elh(k) <= kEthr + m) {
      r.anow += b;
      r.znow += q;
      r.ktarn += q - b;
      r.ktarp -= q;
      r.amnres = nuclear_mass(r.anow, r.znow);
      r.ammres = amnama(r.amnres, rt::nint(r.anow), rt::nint(r.znow));
      f.amtres = parevt.latmss ? r.ammres : r.amnres;
      echck += fl.elh(k);
      const double eavail = echck - r.amnres;
      pm.tpnvk = pm.tpk + pm.tnk + pm.tv;
      if (pm.tpnvk > 0) {
        const double tkor = eavail / pm.tpnvk;
        pm.tpk *= tkor;
        pm.tnk *= tkor;
        pm.tv *= tkor;
        c.tvgre0 *= tkor;
        c.tveuz *= tkor;
      } else {
        pm.tpk = 4.0 / 9.0 * eavail;
        pm.tnk = 5.0 / 9.0 * eavail;
      }
      continue;
    }
    store_product(cc, fl.elh(k), fl.plh(k), fl.cxh(k), fl.cyh(k), fl.czh(k));
    c.enucr += fl.elh(k);
    c.pxnucr += fl.plh(k) * fl.cxh(k);
    c.pynucr += fl.plh(k) * fl.cyh(k);
    c.pznucr += fl.plh(k) * fl.czh(k);
    c.icnucr += q;
    c.ibnucr += b;
  }
  // A meson whose single kept product is a nucleon: the residual towards what conservation asks.
  const Genstk& g = genstk;
  if (g.np - g.np0 - (r.igreyp + r.igreyn) == 1 && g.np > g.np0) {
    const int c1 = g.kpart(g.np0 + 1);
    if (c1 != pm.it && (c1 == 1 || c1 == 8) && cbaryon(pm.it) == 0) {
      const int a = rt::nint(r.anow), z = rt::nint(r.znow);
      const int aexp = r.ibtar + cbaryon(pm.it) - c.ibnucr - c.ibintr;
      const int zexp = r.ichtar + ccharge(pm.it) - c.icnucr - c.icintr;
      if (a != aexp) {
        r.anow -= 1;
        if (z < zexp) {
          r.znow += 1;
          r.ktarp -= 1;
          r.ktarn += 2;
        } else if (z > zexp) {
          r.znow -= 1;
          r.ktarp += 1;
        } else {
          r.ktarn += 1;
        }
      } else if (z < zexp) {
        r.znow += 1;
        r.ktarp -= 1;
        r.ktarn += 1;
      } else if (z > zexp) {
        r.znow -= 1;
        r.ktarp += 1;
        r.ktarn -= 1;
      }
    }
  }
  return Next::grey;
}

// Residual stage of captures and absorptions.
Next residual_stage_pelmov() {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  nucdat.v0well(nucfrh.itj) = pm.v0old;
  genstk.np = genstk.np0;
  r.amnres = nuclear_mass(r.anow, r.znow);
  r.ammres = amnama(r.amnres, rt::nint(r.anow), rt::nint(r.znow));
  const double mres = parevt.latmss ? r.ammres : r.amnres;
  nucfrh.amtres = mres;
  pm.tpnvk = pm.tpk + pm.tnk + pm.tv;
  const double eavail = c.ettot - mres - pm.tpnvk;
  if (pm.tpnvk > 0) {
    const double tkor = eavail / pm.tpnvk + 1;
    pm.tpk *= tkor;
    pm.tnk *= tkor;
    pm.tv *= tkor;
    c.tvgre0 = pm.tv;
  } else {
    pm.tpk = 0.4 * eavail;
    pm.tnk = 0.5 * eavail;
    pm.tv = c.tvgre0 = 0.1 * eavail;
  }
  c.tveuz = 0;
  pm.elpp = 0;
  c.eincp = c.eincn = 0;
  return Next::grey;
}

// The products of genstk np0+1..np (model codes, total energies) and the residual A, Z closed
// in energy and momentum against the initial system; every product then counts in the sums of
// the leading collision.
void close_products() {
  Genstk& g = genstk;
  Cmblnc& c = cmblnc;
  const int n = g.np - g.np0;
  if (n < 2) return;
  static std::array<double, dimpar::mxp + 2> et, am, px, py, pz;
  double e = 0, p[3] = {0, 0, 0};
  for (int k = 1; k <= n; ++k) {
    const int i = g.np0 + k;
    et[k] = g.tki(i);
    am[k] = cmass(g.kpart(i));
    px[k] = g.plr(i) * g.cxr(i);
    py[k] = g.plr(i) * g.cyr(i);
    pz[k] = g.plr(i) * g.czr(i);
    e += et[k];
    p[0] += px[k];
    p[1] += py[k];
    p[2] += pz[k];
  }
  const double u2 = e * e - (p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  const double u02 = c.ettot * c.ettot - c.pttot * c.pttot;
  double amsum = 0;
  for (int k = 1; k <= n; ++k) amsum += am[k];
  if (u2 <= 0 || u02 <= 0 || amsum >= 0.999999999999999 * std::sqrt(u02)) {
    c.lresmp = true;
    return;
  }
  const double u = std::sqrt(u2), u0 = std::sqrt(u02);
  const double gam = e / u, eta[3] = {p[0] / u, p[1] / u, p[2] / u};
  for (int k = 1; k <= n; ++k) {
    const double ep = eta[0] * px[k] + eta[1] * py[k] + eta[2] * pz[k];
    const double h = et[k] - ep / (1 + gam);
    et[k] = gam * et[k] - ep;
    px[k] -= eta[0] * h;
    py[k] -= eta[1] * h;
    pz[k] -= eta[2] * h;
  }
  double uma = u;
  umfadj(et.data(), am.data(), px.data(), py.data(), pz.data(), n, uma, u0);
  const double g0 = c.ettot / u0, e0[3] = {c.pxttot / u0, c.pyttot / u0, c.pzttot / u0};
  c.enucr = c.pxnucr = c.pynucr = c.pznucr = 0;
  c.icnucr = c.ibnucr = 0;
  c.eintr = c.pxintr = c.pyintr = c.pzintr = 0;
  c.icintr = c.ibintr = 0;
  for (int k = 1; k <= n; ++k) {
    const int i = g.np0 + k;
    const double ep = e0[0] * px[k] + e0[1] * py[k] + e0[2] * pz[k];
    const double h = ep / (1 + g0) + et[k];
    const double ee = g0 * et[k] + ep;
    const double q[3] = {px[k] + e0[0] * h, py[k] + e0[1] * h, pz[k] + e0[2] * h};
    const double ql = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    g.tki(i) = ee;
    g.plr(i) = ql;
    if (ql > 0) {
      g.cxr(i) = q[0] / ql;
      g.cyr(i) = q[1] / ql;
      g.czr(i) = q[2] / ql;
    }
    c.enucr += ee;
    c.pxnucr += q[0];
    c.pynucr += q[1];
    c.pznucr += q[2];
    c.icnucr += ccharge(g.kpart(i));
    c.ibnucr += cbaryon(g.kpart(i));
  }
}

// Stage 4: the grey nucleons and the closing balance.
void grey_stage() {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Genstk& g = genstk;
  Nucfrh& f = nucfrh;
  const Nucdat& nd = nucdat;
  bool lcasc[3] = {false, false, false}; // 1 protons, 2 neutrons
  double* budget[3] = {nullptr, &pm.tpk, &pm.tnk};
  const double* te[3] = {nullptr, &pm.tpkte, &pm.tnkte};
  if (pm.tpk <= pm.tpkte || r.znow < 0.5 || r.anow < 1.5) {
    pm.tv += pm.tpk;
    pm.tpk = 0;
  } else {
    lcasc[1] = true;
  }
  if (pm.tnk <= pm.tnkte || r.anow - r.znow < 0.5) {
    pm.tv += pm.tnk;
    pm.tnk = 0;
  } else {
    lcasc[2] = true;
  }
  int rej[3] = {0, 0, 0};
  const double u0[3] = {pm.cx, pm.cy, pm.cz};
  for (int turn = 0; lcasc[1] || lcasc[2]; ++turn) {
    if (turn >= kMaxGreyTurns) flabrt("PELMOV", "GREY NUCLEON EMISSION DOES NOT END");
    const double zsamp = lcasc[1] ? r.znow : 0.0;
    if (zsamp <= 0.5) lcasc[1] = false;
    const double ansmp = lcasc[2] ? r.anow - r.znow : 0.0;
    if (ansmp <= 0.5) lcasc[2] = false;
    if (!lcasc[1] && !lcasc[2]) break;
    if (rt::nint(r.anow) <= 0) {
      rt::write_l(lunerr, " Pelmov: <<<< ANOW < 0 >>>>", r.anow, r.znow, lcasc[1], lcasc[2]);
      break;
    }
    int kind = 0;
    if (pm.lnnabs) {
      int code = 0;
      if (pm.innab1 > 0) {
        code = pm.innab1;
        pm.innab1 = -1;
      } else if (pm.innab2 > 0) {
        code = pm.innab2;
        pm.innab2 = -1;
        pm.lnnabs = false;
      } else {
        flabrt("PELMOV", "PELMOV-LNNABS-INNAB1-INNAB2");
      }
      kind = code == 1 ? 1 : 2;
    } else {
      kind = flrndm() < ansmp / (zsamp + ansmp) ? 2 : 1;
    }
    const int o = 3 - kind;
    double& bud = *budget[kind];
    const double avail = kind == 1 ? zsamp : ansmp;
    if (avail < 0.5 || *te[kind] >= bud) {
      pm.tv += bud;
      bud = 0;
      lcasc[kind] = false;
      continue;
    }
    const double t2 = abltis.am(kind == 1 ? 1 : 8);
    double exsop[2] = {0, 0}, tkin = 0, tstrck = 0, pstrck = 0, tkrecl = 0, cod = 0, sid = 0;
    rbkekv(kind, exsop, pm.toeff, pm.bbtar, tkin, tstrck, pstrck, r.anow, tkrecl, cod, sid);
    const double tn = tkin;
    bud -= tkin;
    const bool few = kind == 2 ? ansmp < 1.5 : r.anow < 1.5;
    if (few || bud <= kEthr) {
      lcasc[kind] = false;
      if (flrndm() > 0.9 || pm.tv + bud < 0) {
        pm.tv += bud + tn;
        bud = 0;
        continue;
      }
      pm.tv += bud;
      bud = 0;
    }
    if (tstrck <= kEthr) {
      pm.tv += tn;
      continue;
    }
    r.anow -= 1;
    if (kind == 1) r.znow -= 1;
    const double frsurv = r.anow / pm.bbtar;
    double sfe = 0, cfe = 1;
    sfecfe(sfe, cfe);
    double dir[3] = {0, 0, 0};
    bool accept = true;
    if (r.anow >= 30 && frsurv >= 0.66) {
      ttrans(u0[0], u0[1], u0[2], cod, sid, sfe, cfe, dir[0], dir[1], dir[2]);
    } else {
      const double plast[3] = {c.pxttot - c.pxintr - c.pxnucr, c.pyttot - c.pyintr - c.pynucr,
                               c.pzttot - c.pzintr - c.pznucr};
      const double pl2 = plast[0] * plast[0] + plast[1] * plast[1] + plast[2] * plast[2];
      double ref[3] = {u0[0], u0[1], u0[2]};
      double cd = cod, sd = sid;
      if (pl2 > 1e-6 * c.pttot * c.pttot) {
        const double pl = std::sqrt(pl2);
        for (int k = 0; k < 3; ++k) ref[k] = plast[k] / pl;
        const double cdmin = (1 - 0.8 * frsurv) * std::min(1.0, pstrck / pl);
        cd = 1 - (1 - cod) * 0.5 * (1 - cdmin);
        if (cd > 1) {
          cd = 1;
          sd = 0;
        } else {
          sd = std::sqrt(1 - cd * cd);
        }
      }
      ttrans(ref[0], ref[1], ref[2], cd, sd, sfe, cfe, dir[0], dir[1], dir[2]);
      const double amnres = nuclear_mass(r.anow, r.znow);
      double eleft = c.ettot - c.enucr - c.eintr - tstrck - t2;
      pm.tv = eleft - pm.tpk - pm.tnk - amnres;
      const double plv = std::sqrt(pl2);
      accept = false;
      for (int pass = 1; pass <= kMaxMassPasses; ++pass) {
        double pleft[3];
        for (int k = 0; k < 3; ++k) pleft[k] = plast[k] - pstrck * dir[k];
        const double umo2 =
            eleft * eleft - (pleft[0] * pleft[0] + pleft[1] * pleft[1] + pleft[2] * pleft[2]);
        const double deltu2 = amnres * amnres - umo2;
        if (deltu2 <= 0) {
          accept = true;
          break;
        }
        if (pass == 1 && pstrck >= plv && plv > 0) {
          for (int k = 0; k < 3; ++k) dir[k] = ref[k];
          for (int k = 0; k < 3; ++k) pleft[k] = plast[k] - pstrck * dir[k];
        }
        const double dp = dir[0] * pleft[0] + dir[1] * pleft[1] + dir[2] * pleft[2];
        const double deltae = 0.51 * deltu2 / (eleft - (t2 + tstrck) * dp / pstrck);
        if (deltae >= tstrck) break;
        tstrck -= deltae;
        pstrck = std::sqrt((2 * t2 + tstrck) * tstrck);
        tkrecl += deltae;
        eleft += deltae;
      }
    }
    if (!accept) {
      r.anow += 1;
      if (kind == 1) r.znow += 1;
      ++rej[kind];
      if (rej[kind] <= 3) {
        bud += tn;
      } else {
        lcasc[kind] = false;
        if (lcasc[o])
          *budget[o] += bud + tn;
        else
          pm.tv += bud + tn;
        bud = 0;
      }
      continue;
    }
    store_product(kind == 1 ? 1 : 8, tstrck + t2, pstrck, dir[0], dir[1], dir[2]);
    if (kind == 1) {
      c.eincp += tkin;
      ++r.igreyp;
    } else {
      c.eincn += tkin;
      ++r.igreyn;
    }
    const double eh = tkin + tkrecl - tstrck - nd.ebndng(kind);
    c.tvgrey += eh;
    pm.tv += eh;
    c.eintr += tstrck + t2;
    c.pxintr += pstrck * dir[0];
    c.pyintr += pstrck * dir[1];
    c.pzintr += pstrck * dir[2];
    c.icintr += kind == 1 ? 1 : 0;
    c.ibintr += 1;
  }
  // Closing balance.
  if (rt::nint(r.anow) >= 1) {
    r.amnres = nuclear_mass(r.anow, r.znow);
    r.ammres = amnama(r.amnres, rt::nint(r.anow), rt::nint(r.znow));
    if (parevt.latmss) {
      f.amtres = r.ammres;
      f.deleft = r.ammtar - r.amntar - (r.ichtar - r.znow) * kElectron;
    } else {
      f.amtres = r.amnres;
      f.deleft = 0;
    }
  } else {
    r.amnres = r.ammres = f.amtres = f.deleft = 0;
  }
  const int n = g.np - g.np0;
  if (n == 0) {
    pm.tv = c.ettot - r.amnres;
  } else if (n >= 2) {
    pm.tv = f.deleft + c.ettot - f.amtres - c.enucr - c.eintr;
    if (pm.tv <= 0) rt::write_l(lunerr, " *** Pelmon failure: Tv < 0!!", pm.tv);
  } else {
    // One product: it and the residual become a two-body final state.
    if (pm.tv <= 0.001) pm.tv = pm.tveuz0;
    const double ett = f.deleft + c.ettot;
    const double umo2 = ett * ett - c.pttot * c.pttot;
    const int i = g.np0 + 1;
    const double m = cmass(g.kpart(i));
    bool possible = false;
    double amstar = 0, umin2 = 0;
    int passes = 0;
    for (passes = 1; passes <= 4; ++passes) {
      amstar = f.amtres + pm.tv;
      umin2 = (amstar + m) * (amstar + m);
      if (umin2 < umo2) {
        possible = true;
        break;
      }
      const double deltae = 0.51 * (umin2 - umo2) / (amstar + m);
      if (pm.tv < deltae) break;
      pm.tv -= deltae;
    }
    if (possible) {
      const double u = std::sqrt(umo2), gam = ett / u;
      const double eta[3] = {c.pxttot / u, c.pyttot / u, c.pzttot / u};
      const double q[3] = {g.plr(i) * g.cxr(i), g.plr(i) * g.cyr(i), g.plr(i) * g.czr(i)};
      const double ep = eta[0] * q[0] + eta[1] * q[1] + eta[2] * q[2];
      const double h = g.tki(i) - ep / (1 + gam);
      double qs[3] = {q[0] - eta[0] * h, q[1] - eta[1] * h, q[2] - eta[2] * h};
      const double qsl = std::sqrt(qs[0] * qs[0] + qs[1] * qs[1] + qs[2] * qs[2]);
      const double es = u - (umo2 + amstar * amstar - m * m) / (2 * u);
      const double ps = std::sqrt(std::max(0.0, es * es - m * m));
      for (int k = 0; k < 3; ++k) qs[k] = qsl > 0 ? ps * qs[k] / qsl : (k == 2 ? ps : 0.0);
      const double ep2 = eta[0] * qs[0] + eta[1] * qs[1] + eta[2] * qs[2];
      const double el = gam * es + ep2;
      const double h2 = ep2 / (1 + gam) + es;
      const double pl[3] = {qs[0] + eta[0] * h2, qs[1] + eta[1] * h2, qs[2] + eta[2] * h2};
      const double pll = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
      g.tki(i) = el;
      g.plr(i) = pll;
      if (pll > 0) {
        g.cxr(i) = pl[0] / pll;
        g.cyr(i) = pl[1] / pll;
        g.czr(i) = pl[2] / pll;
      }
      c.enucr = el;
      c.pxnucr = pl[0];
      c.pynucr = pl[1];
      c.pznucr = pl[2];
      c.icnucr = ccharge(g.kpart(i));
      c.ibnucr = cbaryon(g.kpart(i));
      r.ktarp += r.igreyp;
      r.ktarn += r.igreyn;
      r.igreyp = r.igreyn = 0;
      c.eintr = c.pxintr = c.pyintr = c.pzintr = 0;
      c.icintr = c.ibintr = 0;
      c.tvgre0 = c.tvgrey = 0;
      c.tveuz = pm.tv;
    } else {
      rt::write_l(lunerr,
                  " Pelmov: single particle emission not possible for missing invariant mass!!",
                  rt::nint(r.anow), rt::nint(r.znow), umin2, umo2, g.kpart(i), passes);
      r.anow = pm.bbtar;
      r.znow = pm.zztar;
      r.ktarp = r.ktarn = r.igreyp = r.igreyn = 0;
      r.ekres = 0;
      c.enucr = c.pxnucr = c.pynucr = c.pznucr = 0;
      c.eintr = c.pxintr = c.pyintr = c.pzintr = 0;
      c.icnucr = c.ibnucr = c.icintr = c.ibintr = 0;
      c.tvgrey = 0;
      c.tvgre0 = pm.tv = std::sqrt(umo2) - f.amttar;
      g.np = g.np0;
      g.tv = pm.tv;
      return;
    }
  }
  // A residual of one nucleon is emitted with what is not yet assigned.
  if (rt::nint(r.anow) == 1) {
    if (pm.tv < 0) {
      c.lresmp = true;
      return;
    }
    const double pv[3] = {c.pxttot - c.pxintr - c.pxnucr, c.pyttot - c.pyintr - c.pynucr,
                          c.pzttot - c.pzintr - c.pznucr};
    r.pxres = pv[0];
    r.pyres = pv[1];
    r.pzres = pv[2];
    r.ptres = std::sqrt(pv[0] * pv[0] + pv[1] * pv[1] + pv[2] * pv[2]);
    r.anow -= 1;
    int code = 8;
    if (rt::nint(r.znow) >= 1) {
      code = 1;
      r.znow -= 1;
      ++r.igreyp;
    } else {
      ++r.igreyn;
    }
    const double m = abltis.am(code);
    const double t = std::max(c.ettot - m - c.enucr - c.eintr, 0.0);
    if (code == 1)
      c.eincp += t;
    else
      c.eincn += t;
    const double p = std::sqrt((2 * m + t) * t);
    const double pl = r.ptres;
    store_product(code, m + t, p, pl > 0 ? pv[0] / pl : pm.cx, pl > 0 ? pv[1] / pl : pm.cy,
                  pl > 0 ? pv[2] / pl : pm.cz);
    pm.tv = 0;
    // The nucleon takes the energy and momentum left only approximately on its mass shell:
    // the final state is closed exactly against the initial system.
    close_products();
  }
  g.tv = pm.tv;
}

} // namespace

void pelmov(int itttt, double elab, double cx, double cy, double cz, double bbtar, double zztar,
            double /*rhoo*/) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Nucfrh& f = nucfrh;
  Genstk& g = genstk;
  Nucdat& nd = nucdat;
  pm.it = itttt;
  pm.elab = elab;
  pm.cx = cx;
  pm.cy = cy;
  pm.cz = cz;
  pm.bbtar = bbtar;
  pm.zztar = zztar;
  pm.lnnabs = false;
  pm.innab1 = pm.innab2 = 0;
  // 1. Reset and class.
  f.lvmass = false;
  pm.nxpi = 0;
  pm.ihaca = 0;
  pm.tpnvk = 0;
  pm.tpk = pm.tnk = pm.tv = 0;
  pm.inxpi = pm.it >= 1 && pm.it <= 30 ? kIxpi[pm.it - 1] : 2;
  if (pm.inxpi == 4) flabrt("PELMOV", "HYPERON PROJECTILE");
  pm.ammit = abltis.am(pm.it);
  pm.tlab = elab - pm.ammit;
  pm.plab = std::sqrt(std::max(0.0, (elab - pm.ammit) * (elab + pm.ammit)));
  const bool pion = pm.it == 13 || pm.it == 14 || pm.it == 23;
  pm.vrsfrm = 0;
  if (pion) {
    const double mn = abltis.am(1);
    const double w = std::sqrt((elab + mn) * (elab + mn) - pm.plab * pm.plab);
    const double q = mn * pm.plab / w, qf = q / 0.197327053, q0 = 0.22692611094999998;
    if (q > 0) {
      const double x = 0.83 * qf, y = 0.62 * qf;
      const double gm = std::pow(q / q0, 3) * 0.112 * 2.169509290161 / (1 + x * x + y * y * y * y);
      const double gg = gm * gm / 4;
      pm.vrsfrm = (q0 / q) * gg / ((w - 1.232) * (w - 1.232) + gg);
      if (w > 1.5) pm.vrsfrm *= std::exp(-((1.5 - w) / 0.12) * ((1.5 - w) / 0.12));
    }
  }
  // Struck nucleon.
  double sgp = 1, sgn = 1;
  if (pm.it == 1 || pm.it == 8 || pion) {
    sgp = shptot(pm.it, pm.plab);
    sgn = shntot(pm.it, pm.plab);
  }
  double sp = sgp * zztar / bbtar, sn = sgn * (bbtar - zztar) / bbtar, s = sp + sn;
  if (s < 5e-16) {
    s = 1;
    sp = sn = 0.5;
  }
  if (flrndm() < sp / s) {
    f.itj = 1;
    f.itta = 1;
  } else {
    f.itj = 2;
    f.itta = 8;
  }
  pm.itj = f.itj;
  pm.v0old = nd.v0well(f.itj);
  pm.ammta = abltis.am(f.itta);
  // Momentum window.
  if (std::fabs(pm.plab - 5) >= 4.99999) {
    for (int u : {lunout, lunerr})
      rt::write(u,
                "(3(5H ****/),' Pelmon: projectile momentum',                      ' outside of "
                "the allowed region, plab, kproj:',            1P,E15.5,3X,0P,I3,/,3(5H ****/))",
                pm.plab, pm.it);
    g.np = g.np0;
    return;
  }
  // Absorption decision.
  if (pm.inxpi >= 1 && pm.tlab <= 10 * kEthr) {
    capture_bookkeeping();
    r.amnres = nuclear_mass(r.anow, r.znow);
    g.np = g.np0;
    g.tv = c.ettot - r.amnres;
    return;
  }
  if (pm.inxpi <= 0) {
    const double ethrr = pm.inxpi == -1 ? 0.08 : kEthr;
    double xpi = 1 - 10 * (pm.tlab - ethrr);
    if (pion) {
      if (pm.tlab < 0.05)
        xpi = 1;
      else
        xpi = std::max(xpi, 0.0) +
              (0.3 + (0.02 - 0.007 * ccharge(pm.it)) * std::cbrt(bbtar)) * pm.vrsfrm;
    }
    pm.nxpi = flrndm() <= xpi ? 1 : 0;
  }
  Next next = Next::products;
  if (pm.nxpi == 1 && cbaryon(pm.it) == 0) {
    // Meson absorption on a nucleon pair (pions) or a single nucleon (negative kaon).
    const int q = ccharge(pm.it);
    r.znow += q;
    r.ktarp -= q;
    r.ktarn += q;
    const double a = r.anow, z = r.znow;
    if (pm.it == 13 || pm.it == 14) {
      pm.lnnabs = true;
      double rndpro = 0, rndneu = 0;
      if (pm.it == 13) {
        pm.innab1 = 1;
        rndneu = (a - z) / (a - 1);
        rndpro = 4 * (z - 1) / (a - 1);
      } else {
        pm.innab1 = 8;
        rndpro = z / (a - 1);
        rndneu = 4 * (a - z - 1) / (a - 1);
      }
      pm.innab2 = flrndm() < rndpro / (rndpro + rndneu) ? 1 : 8;
    } else if (pm.it == 23) {
      pm.lnnabs = true;
      const double x = flrndm();
      double xp = 0;
      if (x < z / a) {
        pm.innab1 = 1;
        xp = x / (z / a);
      } else {
        pm.innab1 = 8;
        xp = (x - z / a) / ((a - z) / a);
      }
      pm.innab2 = xp < 0.5 ? 1 : 8;
    }
    pm.tpk = pm.tnk = pm.tv = 0;
    pm.toeff = elab;
    corstp(pm.toeff);
    cutoffs();
    next = Next::residual;
  } else {
    next = leading_collision();
  }
  for (int guard = 0; next != Next::done; ++guard) {
    if (guard > 1000) flabrt("PELMOV", "STAGES DO NOT END");
    switch (next) {
    case Next::central: next = central_collision(); break;
    case Next::products: next = products_stage(); break;
    case Next::residual: next = residual_stage_pelmov(); break;
    case Next::grey:
      grey_stage();
      next = Next::done;
      break;
    case Next::done: break;
    }
  }
  restore_masses();
  f.lvmass = false;
}

} // namespace voran
