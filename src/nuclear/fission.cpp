// Fission barrier: the Myers-Swiatecki Thomas-Fermi form of the macroscopic barrier in the
// fissility X = (Z^2/A)/w, with the ground-state shell and pairing correction taken from the
// nuclide tables (microscopic shell term plus the measured-minus-theoretical mass difference)
// or from the Cameron terms, and the hump difference of the actinides.  Transmission: the
// Hill-Wheeler form of the inner and outer barriers combined in series.  Probability: for the
// actinides the empirical systematics of Gamma_n/Gamma_f in A; below them the ratio of the
// neutron and fission widths from the Fermi-gas level densities at the residual and the saddle.
// Fragments: a Gaussian mass split (asymmetric below 62 MeV for fissile nuclei), charge by the
// unchanged-charge-density or the minimum-energy rule, total kinetic energy from the Coulomb
// repulsion of the touching fragments, an isotropic split in the parent's rest frame.
#include "nuclear/fission.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "nuclear/level_density.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kExpCut = 69.07755278982137; // ln 1e30

// Hump difference db = |c0 + c1 A| of Z = 88..100.
constexpr double kHumpC0[13] = {0.38,  0.85,   0.927, 0.35, 0.713, -29.008, 0.606,
                                0.598, 10.132, 0.2,   0.0,  0.0,   0.0};
constexpr double kHumpC1[13] = {0, 0, 0, 0, 0, 0.125, 0, 0, -0.03677, 0, 0, 0, 0};

// Actinide systematics log10(Gamma_n / Gamma_f) = (A - A0(Z)) s(Z), Z = 88..106.
constexpr double kA0[19] = {217.5,  221.6, 225.0,  230.1,  234.4, 238.63, 241.7,
                            243.04, 245.2, 246.84, 250.18, 254.0, 257.8,  261.3,
                            264.8,  268.3, 271.8,  275.3,  278.8};
constexpr double kSlope[19] = {0.299,   0.154,   0.175,   0.165,   0.165,   0.165,   0.1226,
                               0.16597, 0.17589, 0.18018, 0.19568, 0.16313, 0.17123, 0.17,
                               0.17,    0.17,    0.17,    0.17,    0.17};

// Empirical barriers of the fragment widths by parity class (odd-odd, even Z odd N, odd Z even
// N, even-even), MeV.
constexpr double kEvodba[4] = {18.8, 18.1, 18.1, 18.5};

double cube_root(int a) {
  return (a >= 1 && a <= 400) ? evapix.a21o3(a) : std::cbrt(static_cast<double>(a));
}

double cmz(const rt::FArray<double, Cmshpr::zz>& t, int z) {
  return (z >= 1 && z <= 130) ? t(z) : 0.0;
}
double cmn(const rt::FArray<double, Cmshpr::nn>& t, int n) {
  return (n >= 1 && n <= 200) ? t(n) : 0.0;
}

// Ground-state shell-plus-pairing correction of (A, Z).
double ground_state_correction(int ia, int iz) {
  const Isotop& t = isotop;
  if (ia >= 1 && ia <= isotopdim::namsmx) {
    const int c = t.inwaps(ia);
    if (iz >= c && iz <= c + isotopdim::nzgvax - 1) {
      const int k = iz - c + 1;
      if (std::abs(t.shllmn(ia, k)) > 1e-30) {
        double d = t.shllmn(ia, k);
        if (std::abs(t.waps(ia, k)) > 1e-30 && std::abs(t.tfexms(ia, k)) > 1e-30)
          d += t.waps(ia, k) - t.tfexms(ia, k);
        return d;
      }
    }
  }
  const Cmshpr& c = cmshpr;
  const int in = ia - iz;
  return cmz(c.cmpspp, iz) + cmz(c.cmppae, iz) + cmn(c.cmnspp, in) + cmn(c.cmnpae, in);
}

double fermi(double arg) { return 1.0 / (1.0 + std::exp(std::clamp(arg, -kExpCut, kExpCut))); }

} // namespace

double fssbrr(double z, double a, double /*se*/, double& db, bool /*lncmss*/) {
  const int jbar = evaflg.ifssbr % 100;
  if (jbar < 1) flabrt("FSSBRR", "OLD FISSION BARRIER NO LONGER IMPLEMENTED");
  const int ia = rt::nint(a), iz = rt::nint(z);
  const double kappa = (z - 80.0) / 75.0 + 1.9;
  const double fi = (a - 2.0 * z) / a;
  const double w = 1.0 - kappa * fi * fi;
  double x = (z * z / a) / w;
  const double a13 = cube_root(ia);
  const double s = a13 * a13 * w;
  double f, h = 1.0;
  if (x < 34.15) {
    f = 0.595553 - 0.124136 * (x - 34.15);
  } else if (x > 48.5428) {
    f = 0.0;
    const double dx = x - 48.5428;
    h = std::exp(-dx * dx / 8.0);
    x = 48.5428;
  } else {
    const double d = 48.5428 - x;
    f = 1.99749e-4 * d * d * d;
  }
  const double b = s * f;
  const double delta = ground_state_correction(ia, iz);
  db = 0.0;
  if (jbar >= 2 && iz >= 88 && iz <= 100) db = std::abs(kHumpC0[iz - 88] + kHumpC1[iz - 88] * a);
  return b - delta + h * std::atan((x - 40.3) / 0.9) / (std::numbers::pi / 2.0);
}

double fprob(double z, double a, double u, bool lncmss, const int* ilvflg) {
  const int ia = rt::nint(a), iz = rt::nint(z), in = ia - iz;
  if (iz >= 88) {
    if (iz > 106 || u < 6.0) return 0.0;
    const double r = std::pow(10.0, (ia - kA0[iz - 88]) * kSlope[iz - 88]);
    return 1.0 / (1.0 + r);
  }
  const Cmshpr& c = cmshpr;
  Higfis& hf = higfis;
  const double x = z * z / a;
  int izz0 = 0;
  const double dparent = exmsaz(ia, iz, lncmss, izz0);
  izz0 = 0;
  const double dresid = exmsaz(ia - 1, iz, lncmss, izz0);
  const double q = dresid - dparent + evaprd.exmsev(1);
  const double se = q - cmz(c.cmpspp, iz) - cmn(c.cmnspp, in - 1) -
                    (iz % 2 + in % 2) * (cmz(c.cmppae, iz) + cmn(c.cmnpae, in - 1));
  hf.ebfiss = fssbrr(z, a, se, hf.dbfiss, lncmss);
  if (hf.ebfiss > u) return 0.0;
  double aogumx = 0, aogumn = 0;
  const double an = geta(u - q, iz, in - 1, ilvflg, 0, aogumx, aogumn);
  if (!(an > 0.0)) return 0.0; // no neutron level density: no width ratio to form
  const double t = x > 32.3 ? 1.0 : 1.0 + 0.021 * (x - 32.3) * (x - 32.3);
  const double r = x > 30.7 ? 1.0 : 1.0 + 0.01981132075471698 * (x - 30.7) * (x - 30.7);
  double af = 1.08 * an * std::sqrt(t / r);
  const double bexc = u - hf.ebfiss;
  if (hf.lfprdc) af = an + (af - an) * std::exp(-8.5e-4 * bexc);
  if (iz <= 49) af = af + (af - an) * (iz - 55) / 5.0;
  // Neutron emission energetically closed: the exponent of its level density is 0.
  const double sn = 2.0 * std::sqrt(an * std::max(u - se, 0.0));
  const double sf = 2.0 * std::sqrt(std::max(af * bexc, 0.0));
  // At the top of the barrier (sf -> 0) the fission width vanishes with the saddle density.
  if (!(sf > 1e-6)) return 0.0;
  const double c1 = 0.5 / an, c2 = 0.25 * c1 / an;
  const double a3 = std::cbrt(static_cast<double>(ia));
  double ratio;
  if (sn > 10.0) {
    const double d0 = (sn - 1.0) * c1;
    const double d1 = ((2.0 * sn - 6.0) * sn + 6.0) * c2;
    const double wn = 0.3518099 * (((0.76 * d1 - 0.05 * d0) * a3 + 1.93 * d1) * a3 + 1.66 * d0);
    const double e = (sn - sf > -150.0) ? std::exp(std::min(sn - sf, 700.0)) : 0.0;
    ratio = wn * e * af / (sf - 1.0 + std::exp(-sf));
  } else {
    const double e = std::exp(sn);
    const double d0 = ((sn - 1.0) * e + 1.0) * c1;
    const double d1 = (((2.0 * sn - 6.0) * sn + 6.0) * e + sn * sn - 6.0) * c2;
    const double wn = 0.3518099 * (((0.76 * d1 - 0.05 * d0) * a3 + 1.93 * d1) * a3 + 1.66 * d0);
    const double den = (sf - 1.0) * std::exp(std::min(sf, 700.0)) + 1.0;
    ratio = wn * af / den;
  }
  return 1.0 / (1.0 + ratio);
}

double fsbrtr(int ja, int jz, double ebfiss, double dbfiss, double u) {
  if ((evaflg.ifssbr % 10000) / 100 <= 0) return 1.0;
  const int jn = ja - jz;
  double fb, fa; // 2 pi / hbar omega of the inner and outer hump
  if (jz % 2 != 0 && jn % 2 != 0) {
    fb = 11.423973285781065;
    fa = 16.319961836830092;
  } else if (ja % 2 != 0) {
    fb = 14.959965017094254;
    fa = 21.371378595848935;
  } else {
    fb = 8.975979010256552;
    fa = 12.822827157509362;
  }
  const double tb = fermi(fb * (ebfiss - u));
  const double ta = std::abs(dbfiss) < 1e-30 ? 1.0 : fermi(fa * (ebfiss - dbfiss - u));
  const double tt = ta * tb;
  if (tt < 2.5e-31) return 0.0;
  return tt / (ta + tb - tt);
}

void fisfra(int ja, int jz, double u, double ekrs, double umo, double gamcm, double etacm,
            double amumev, bool lncmss, int /*ihyres*/, const int* /*khyres*/,
            const double* /*bhyres*/) {
  Higfis& h = higfis;
  if (!h.lhefss) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write(unit,
                "(/,/,'  Logic error in fisfra: called with Lhefss flag',"
                "              ' false.',2I10,2F10.5)",
                ja, jz, u, ekrs);
    return;
  }
  const int j1 = h.nfiss + 1, j2 = h.nfiss + 2;
  if (j2 > Higfis::mxfiss) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " **** Fragment list higfis full in fisfra ****");
    flabrt("FISFRA", "HIGFIS FRAGMENT LIST FULL");
  }
  const int mrmode = evaflg.mrmode;
  const int ismode = (mrmode % 10000) / 100;
  const int iamode = (mrmode % 1000000) / 10000;
  const int izmode = (mrmode % 100000000) / 1000000;
  const int ikmode = mrmode / 100000000;
  const double fa = ja, fz = jz;
  const double x = fz * fz / fa;
  const int jn = ja - jz;
  constexpr double e2 = 1.4399651731164018; // MeV fm
  double rg = 0.0;
  for (int attempt = 1; attempt <= 15; ++attempt) {
    // Mass split.
    bool asym = false;
    if (x > 35.0 && u <= 62.0) {
      const double e = 4870.0 * std::exp(-0.36 * u);
      asym = flrndm() < e / (1.0 + e);
    }
    double b = h.ebfiss;
    if (jz > 88 || x > 35.0) {
      const int cls = (jz % 2 != 0) ? (jn % 2 != 0 ? 0 : 2) : (jn % 2 != 0 ? 1 : 3);
      b = kEvodba[cls] - 0.36 * x;
    }
    const double am = 0.5 * fa;
    double a1;
    if (asym) {
      if (iamode != 0) flabrt("FISFRA", "IAMODE NOT YET IMPLEMENTED");
      a1 = 140.0 + 6.5 * flnrrn(rg);
    } else {
      double s, v;
      switch (ismode) {
      case 0:
        v = std::min(u - b, 100.0);
        s = 0.425 * ((1.0 - 0.005 * v) * v + 9.35);
        break;
      case 1:
        v = std::min(u - b, 420.0);
        s = std::exp(0.00553 * v + 2.1386);
        break;
      case 2:
        v = std::min(u, 420.0);
        s = std::exp(0.00553 * v + 2.1386);
        break;
      case 10:
        v = std::min(u - b, 100.0);
        s = 0.425 * ((1.0 - 0.005 * v) * v + 6.35);
        break;
      case 11:
        v = std::min(u - h.ebfiss, 300.0);
        s = std::exp(0.00753 * v + 2.2);
        break;
      default: flabrt("FISFRA", "ISMODE NOT YET IMPLEMENTED");
      }
      a1 = am + s * flnrrn(rg);
    }
    if (a1 < am) a1 = fa - a1;
    int ia1 = std::max(rt::nint(std::clamp(a1, -1e9, 1e9)), 5);
    if (ja - ia1 < 5) ia1 = ja - 5;
    const int ia2 = ja - ia1;
    h.afiss(j1) = ia1;
    h.afiss(j2) = ia2;
    // Charge split.
    double z1p, zw;
    const double fa1 = ia1, fa2 = ia2;
    switch (izmode) {
    case 0:
    case 1: {
      auto zs = [](double aa) { return 65.5 * aa / (std::pow(aa, 2.0 / 3.0) + 131.0); };
      z1p = zs(fa1) + (fz - zs(fa1) - zs(fa2)) / 2.0;
      zw = izmode == 0 ? 0.77 : 0.6;
      break;
    }
    case 2:
    case 3: {
      auto zs = [](double aa) { return (1.0 + 0.003 * aa) * aa / (2.0 + 0.01 * aa); };
      z1p = (zs(fa1) + fz - zs(fa2)) / 2.0;
      zw = izmode == 2 ? 0.77 : 0.6;
      break;
    }
    case 4:
    case 5: {
      double d;
      if (fa1 >= 134.0)
        d = -0.45;
      else if (fa1 <= fa - 134.0)
        d = 0.45;
      else
        d = -0.45 * (fa1 - fa / 2.0) / (134.0 - fa / 2.0);
      z1p = fa1 * fz / fa + d;
      zw = izmode == 4 ? 0.77 : 0.6;
      break;
    }
    default: flabrt("FISFRA", "IZMODE NOT YET IMPLEMENTED");
    }
    const int iz1 = rt::nint(z1p + zw * flnrrn(rg));
    const int iz2 = jz - iz1;
    h.zfiss(j1) = iz1;
    h.zfiss(j2) = iz2;
    if (iz1 < 1 || iz1 >= ia1 || iz2 < 1 || iz2 >= ia2) continue;
    // Masses and the energy available.
    for (int k : {j1, j2}) {
      int idummy = 0;
      h.amfis(k) = exmsaz(h.afiss(k), h.zfiss(k), lncmss, idummy) + h.afiss(k) * amumev;
      h.ufiss(k) = 0.0;
    }
    const double eav = umo - h.amfis(j1) - h.amfis(j2);
    // Mean total kinetic energy and its width.
    double tke, stke;
    const double s13 = cube_root(ia1) + cube_root(ia2);
    switch (ikmode) {
    case 0:
      tke = 0.13323 * fz * fz / std::cbrt(fa) - 11.4;
      stke = 0.084 * tke;
      break;
    case 1: {
      const double d = asym ? 1.71 * s13 + 1.06 : 1.84 * s13;
      tke = std::min(0.95 * eav, e2 * iz1 * iz2 / d);
      stke = 0.06369913502160143 * tke;
      break;
    }
    case 2:
    case 3: {
      const double y = u / 30.0;
      const double dd = 1.0 + y + (y + 3.0) * std::sqrt(std::max(y * (4.0 + y), 0.0)) / (4.0 + y);
      const double extra = 0.002 * dd * u + (asym ? 1.55 : 2.63);
      const double d = 1.16 * 1.4166666666666665 * s13 + extra;
      tke = std::min(0.95 * eav, e2 * iz1 * iz2 / d);
      stke = ikmode == 2 ? 0.06369913502160143 * tke : (asym ? 8.0 : 10.0);
      break;
    }
    default: flabrt("FISFRA", "IKMODE NOT YET IMPLEMENTED");
    }
    // Total kinetic energy, at most 11 tries.
    bool accepted = false;
    double m1 = 0, m2 = 0;
    for (int itry = 1; itry <= 11; ++itry) {
      double t = tke + stke * flnrrn(rg);
      if (t > eav) continue;
      if (t > eav - 0.003) t = eav;
      h.ufiss(j1) = h.afiss(j1) * (eav - t) / fa;
      h.ufiss(j2) = h.afiss(j2) * (eav - t) / fa;
      if (h.ufiss(j1) <= 0.001) {
        h.ufiss(j2) += h.ufiss(j1);
        h.ufiss(j1) = 0.0;
      } else if (h.ufiss(j2) <= 0.001) {
        h.ufiss(j1) += h.ufiss(j2);
        h.ufiss(j2) = 0.0;
      }
      m1 = h.amfis(j1) + h.ufiss(j1);
      m2 = h.amfis(j2) + h.ufiss(j2);
      h.amdiff = umo - m1 - m2;
      if (h.amdiff < 0.0) continue;
      accepted = true;
      break;
    }
    if (!accepted) continue;
    // Isotropic split in the parent's rest frame, then to the laboratory.
    const double e1 = ((m1 - m2) * (m1 + m2) + umo * umo) / (2.0 * umo);
    const double e2f = ((m2 - m1) * (m1 + m2) + umo * umo) / (2.0 * umo);
    const double p = std::sqrt(std::max((e1 - m1) * (e1 + m1), 0.0));
    double ux, uy, uz;
    raco(ux, uy, uz);
    const double eta[3] = {etacm * h.coslff(1, 0), etacm * h.coslff(2, 0), etacm * h.coslff(3, 0)};
    const double dir[3] = {ux, uy, uz};
    const double ek[2] = {e1, e2f}, mk[2] = {m1, m2};
    const int jk[2] = {j1, j2};
    for (int f = 0; f < 2; ++f) {
      const double sgn = f == 0 ? 1.0 : -1.0;
      double pr[3];
      double etap = 0.0;
      for (int i = 0; i < 3; ++i) {
        pr[i] = sgn * p * dir[i];
        etap += eta[i] * pr[i];
      }
      const int k = jk[f];
      h.ekfis(k) = gamcm * ek[f] + etap - mk[f];
      double pl[3], p2 = 0.0;
      for (int i = 0; i < 3; ++i) {
        pl[i] = pr[i] + eta[i] * (ek[f] + etap / (1.0 + gamcm));
        p2 += pl[i] * pl[i];
      }
      h.ppfis(k) = std::sqrt(p2);
      for (int i = 0; i < 3; ++i)
        h.coslff(i + 1, k) = h.ppfis(k) > 0.0 ? pl[i] / h.ppfis(k) : sgn * dir[i];
      h.istfis(k) = -1;
      h.ismfis(k) = 0;
      h.ihyfis(k) = 0;
    }
    if (h.nfiss == 0) {
      h.abefis = fa;
      h.zbefis = fz;
      h.erbfis = ekrs;
      h.ubefis = u;
    }
    h.nfiss = j2;
    return;
  }
  rt::write(iounit::lunerr,
            "(' --> Fission failed: JA=',I5,'  JZ=',I5,/,                       "
            "'-       U=',1P,E10.3,'      EKRS=',1P,E10.3,/,                   "
            "'    ZFIS1=',1P,E10.3,'     AFIS1=',1P,E10.3,/,                   "
            "'    ZFIS2=',1P,E10.3,'     AFIS2=',1P,E10.3)",
            ja, jz, u, ekrs, h.zfiss(j1), h.afiss(j1), h.zfiss(j2), h.afiss(j2));
  h.lhefss = false;
}

} // namespace voran
