#include "nuclear/pion_potential.hpp"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

using Cplx = std::complex<double>;

constexpr double kTiny = 5e-16;
constexpr double kHbarc = 0.197327053;               // GeV fm
constexpr double kHbarc2 = kHbarc * kHbarc;          // GeV^2 fm^2
constexpr double kFourPi = 12.566370614359172;       // 4 pi
constexpr double kAmuc12 = 0.9312389069362119;       // nuclear mass unit, GeV
constexpr double kRhoRef = 0.17;                     // reference density, fm^-3
constexpr int kDeltaCode = 53;                       // Delta(1232) in the hadron table
constexpr double kThreePi2Half = 14.804406601634037; // 3 pi^2 / 2
// Parameters of the imaginary isoscalar s-wave fit (quadratic in the kinetic energy in MeV).
constexpr std::array<double, 4> kParB0i = {-0.0006571056, 2.779918e-05, 8.591045e-07, -9990};

// Values that must not be negative: 0 when negative or not a number.
inline double nonneg(double x) { return x > 0.0 ? x : 0.0; }

// Complex division scaled by the larger component of the divisor.
Cplx cdiv(Cplx a, Cplx b) {
  const double br = b.real(), bi = b.imag();
  if (std::fabs(br) >= std::fabs(bi)) {
    if (br == 0.0) return Cplx(0.0, 0.0); // zero divisor: the term vanishes
    const double r = bi / br, d = br + bi * r;
    return Cplx((a.real() + a.imag() * r) / d, (a.imag() - a.real() * r) / d);
  }
  const double r = br / bi, d = bi + br * r;
  return Cplx((a.real() * r + a.imag()) / d, (a.imag() * r - a.real()) / d);
}

// Centre-of-mass momentum of a pion of mass m and a nucleon of mass mn at invariant mass w; 0
// below threshold.
double cms_momentum(double w, double mn, double m) {
  if (!(w > 0.0)) return 0.0;
  const double lambda = (w - mn - m) * (w + mn + m) * (w - mn + m) * (w + mn - m);
  if (!(lambda > 0.0)) return 0.0;
  return 0.5 * std::sqrt(lambda) / w;
}

// Square root of a value that rounding may leave slightly negative.
inline double sqrt0(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

// The potential of one pion energy is asked for shell after shell of the same nucleus: the cube
// roots of the shell densities and the energy's exponential factor are kept, so that each is
// computed once (the kept values are the ones computed, so the results do not change).
double cbrt_of(double x) {
  struct Entry {
    double x = -1, c = 0;
  };
  static Entry kept[64];
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  Entry& e = kept[(b ^ (b >> 17) ^ (b >> 35)) & 63];
  if (e.x != x) e = {x, std::cbrt(x)};
  return e.c;
}

// The terms that depend on the pion's kind and energy alone, the same in every shell of one
// table: kept with the kind, the energy and the masses they were computed from.
struct EnergyTerms {
  bool set = false;
  int jsp = 0;
  double ekefre = 0, m = 0, amn = 0;
  double ekin = 0, omega = 0, p02 = 0, p1 = 0, p2 = 0, tmev = 0, omega1 = 0, s1 = 0, cc0e = 0;
  double b0ei = 0; // the capped isoscalar s-wave coefficient before the Pauli factor
};

const EnergyTerms& energy_terms(int jsp, double ekefre, double m, double amn) {
  static EnergyTerms e;
  if (e.set && e.jsp == jsp && e.ekefre == ekefre && e.m == m && e.amn == amn) return e;
  e.set = true;
  e.jsp = jsp, e.ekefre = ekefre, e.m = m, e.amn = amn;
  e.ekin = nonneg(ekefre);
  e.omega = e.ekin + m;
  e.p02 = (e.omega - m) * (e.omega + m);
  e.p1 = 1.0 + e.omega / amn;
  e.p2 = 1.0 + e.omega / (2.0 * amn);
  e.tmev = 1000.0 * e.ekin;
  e.omega1 = e.omega > m ? e.omega : m;
  e.s1 = e.omega1 * e.omega1 - m * m;
  e.cc0e = 0.43 * std::exp(-e.tmev / 100.0) / e.p2;
  // The fit of the imaginary s-wave coefficient is quadratic in the energy (its Pauli factor
  // enters only in the resonance form, which kParB0i does not select).
  static_assert(kParB0i[3] <= -999.0);
  double b0ei = 0.08 * e.p1;
  const double fit = e.p1 * cfiti(e.tmev, kParB0i, e.p02, 0.0);
  if (fit < b0ei) b0ei = fit;
  e.b0ei = b0ei;
  return e;
}

} // namespace

double fgamgn(double ppicms) {
  constexpr double kPres = 0.22692611095; // resonance momentum, x = 1.15
  const double x = ppicms / kHbarc;
  const double ratio = ppicms / kPres;
  const double a = 0.83 * x, b = 0.62 * x;
  return 0.112 * 2.169509290161 * ratio * ratio * ratio / (1.0 + a * a + b * b * b * b);
}

double cfiti(double en, const std::array<double, 4>& par, double placm, double paulfa) {
  if (par[3] > -999.0) {
    const double c = 100.0 * placm;
    const double g = c * c * c * par[1] * paulfa;
    const double den = (en - par[2]) * (en - par[2]) + g * g;
    return den != 0.0 ? par[0] * g / den : 0.0;
  }
  return par[0] + par[1] * en + par[2] * en * en;
}

double vpopio(int jsp, double ekefre, double rhplcl, double rhnlcl, double vcolcl, double rlploc,
              double rlsloc) {
  if (nucflg.lpntrg()) return 0.0;
  const int s = currpt.iptcur;
  const double rhocen = nucgeo.rhocen(s);
  const double rhoref = rhocen > kRhoRef ? rhocen : kRhoRef;
  const int kp = cmpisg.jstokp(jsp);
  const int q = paprop.ichrge(kp);
  const double m = paprop.am(kp);
  const double vcoloc = q * vcolcl;

  const double rho = rhplcl + rhnlcl;
  if (rho < kTiny) return vcoloc;

  // Delta-forming parts of the proton and neutron densities.  They also give the mean charge of
  // the formed Delta when the densities are not treated separately.
  const double brhhlp = cmpisg.brrein(cmpisg.ipirea(1, 1, jsp)) * rhplcl;
  const double brhhln = cmpisg.brrein(cmpisg.ipirea(1, 2, jsp)) * rhnlcl;
  double rhopwv, rhspwv, deltrh;
  if (nucflg.lpnrho(s)) {
    rhopwv = 1.5 * (brhhlp + brhhln);
    rhspwv = 1.5 * (8.0 / 3.0) *
             (brhhlp * (cmpisg.brdeou(1, q + 1) * rhplcl + cmpisg.brdeou(2, q + 1) * rhnlcl) +
              brhhln * (cmpisg.brdeou(1, q) * rhplcl + cmpisg.brdeou(2, q) * rhnlcl));
    deltrh = (rhnlcl - rhplcl) / rho;
  } else {
    rhopwv = rho;
    rhspwv = rho * rho;
    deltrh = resnuc.ibtar > 0 ? static_cast<double>(resnuc.ibtar - 2 * resnuc.ichtar) / resnuc.ibtar
                              : 0.0;
  }

  // Kinematics.
  const double amn = 0.5 * (paprop.am(1) + paprop.am(8));
  const EnergyTerms& et = energy_terms(jsp, ekefre, m, amn);
  const double omega = et.omega, p02 = et.p02, p1 = et.p1, p2 = et.p2;
  const double pfermi = kHbarc * cbrt_of(kThreePi2Half * rho);
  const double pfermq = 0.6 * pfermi * pfermi;
  const double enfer = std::sqrt(amn * amn + pfermi * pfermi);

  // Free-motion estimate of the pion-nucleon momentum and the Pauli factor.
  const double omega1 = et.omega1;
  const double s1 = et.s1;
  const double e0 = omega1 + amn + 0.5 * pfermq / amn;
  const double q0 = cms_momentum(sqrt0(e0 * e0 - s1 - pfermq), amn, m);
  double paulfa = 0.0, placmf = 0.0;
  if (s1 > kTiny) {
    const double ef = omega1 + amn + 0.5 * pfermi * pfermi / amn;
    const double wf = sqrt0(ef * ef - s1 - pfermi * pfermi);
    placmf = cms_momentum(wf, amn, m);
    double amucn0 = -1.0;
    if (placmf > 0.0) {
      const double en = std::sqrt(amn * amn + placmf * placmf);
      amucn0 = (en * ef - wf * enfer) / placmf / std::sqrt(s1 + pfermi * pfermi);
      if (std::fabs(amucn0) > 1.0) amucn0 = amucn0 > 0.0 ? 1.0 : -1.0;
    }
    paulfa = (amucn0 * amucn0 * amucn0 + amucn0 + 2.0) / 4.0;
  }

  // Mean charge of the formed Delta, its binding and the in-medium invariant mass.
  const double chfact = ((1 + q) * brhhlp + q * brhhln) * 1.5 / rho;
  const double vdelt0 = 0.04 * std::exp(-q0 / 0.2) + nucgeo.vcoucn(s) * chfact;
  const double rhonrm = rhocen != 0.0 ? rhocen : rhoref;
  const double dvdlta = enfer - kAmuc12 - vdelt0 * rhopwv / rhonrm + chfact * vcolcl;
  const double ew = omega + amn + 0.5 * pfermq / amn - dvdlta;
  const double ssq = sqrt0(ew * ew - p02 - pfermq - omega * pfermq / amn);
  const double placm = cms_momentum(ssq, amn, m);

  // Fermi-motion width, Delta mass shift, free width.
  const double amdelt = part.am(kDeltaCode);
  const double wq = ssq * placm / amn;
  double ga2fer = 1.6 / (amdelt * amdelt) * wq * wq * pfermi * pfermi * paulfa * paulfa;
  if (placm < placmf) {
    const double r = placm / placmf;
    const double r2 = r * r;
    ga2fer *= r2 * r2 * r2;
  }
  const double omd = 0.005 * (2.0 - chfact) / 3.0;
  const double amstar = amdelt + omd;
  const double gamfre = fgamgn(placm);
  if (gamfre > kTiny) {
    const double x = (ssq - amstar) * (ssq + amstar) / (gamfre + ga2fer) / amdelt;
    const double y = x * x;
    ga2fer *= std::exp(-y) * (1.0 + y);
  } else {
    ga2fer = 0.0;
  }

  // Reduced widths (the free width divided by u^3) with the Fermi broadening.
  const double u = placm / kHbarc;
  const double u2 = u * u;
  const double gam1f = 0.15976660836560008 / (1.0 + 0.83 * 0.83 * u2 + std::pow(0.62 * u, 4));
  const double rfer = u > kTiny ? ga2fer / (u2 * u2 * u2) : 0.0;
  const double gam1pf = std::sqrt(gam1f * paulfa * gam1f * paulfa + rfer);
  const double gam1 = std::sqrt(gam1f * gam1f + rfer);
  const double gampau = std::sqrt(gamfre * paulfa * gamfre * paulfa + ga2fer);

  // In-medium absorption widths.
  const double qwm = placm * ssq / amn;
  const double ekeabs = std::sqrt(m * m + qwm * qwm) - m;
  const double t = ekeabs / m;
  const double caicrr = u2 / (u2 * u2 * u + 0.16806999999999994);
  const double cq = nonneg(15.35 * t - 5.19 * t * t + 2.06);
  const double ca2 =
      nonneg(t < 3.132075471698113 ? 1.06 * t * t - 6.64 * t + 22.26 : 11.861509433962269);
  const double ca3 = nonneg(46.17 * t - 13.46 * t * t - 20.34);
  double expq = nonneg(0.382 * t * t - 1.322 * t + 1.466);
  if (expq > 1.0) expq = 1.0;
  double expa = t < 2.6 ? 0.204 * t - 0.038 * t * t + 0.613 : 0.0064 * t + 0.88652;
  if (!(expa <= 1.0)) expa = 1.0;
  expa = nonneg(expa);
  const double rhorel = rhspwv / (rhoref * rhoref);
  const double h = std::pow(rhorel, 0.5 * expa);
  const double gam1qe = nonneg(0.002 * caicrr * cq * std::pow(rhorel, 0.5 * expq));
  const double gam1ss = nonneg(0.002 * caicrr * (ca2 * h + ca3 * h * h) + gam1qe);
  const double gamass = u2 * u * gam1ss;
  const double gam2 = (gampau + gamass) * (gampau + gamass) + ga2fer;
  const double gamtot = std::sqrt(gam2);

  // Delta propagator: p-wave isoscalar strength, and the absorption (two-nucleon) term.
  const double g = (ssq - amstar) * (ssq + amstar);
  const double dd = g * g + amstar * amstar * gam2;
  double c0e = 0, c0ei = 0, c0et = 0, c0eit = 0;
  if (dd > 0.0) {
    c0e = -gam1 * 1.1 * amstar * g / (dd * p1);
    c0ei = gam1pf * 1.1 * amstar * amstar * gamtot / (dd * p1);
    c0et = -(gam1 + gam1ss) * 1.1 * amstar * g / dd;
    c0eit = (gam1ss + gam1pf) * 1.1 * amstar * amstar * gamtot / dd;
  }
  const double cc0ei = (c0et * c0et + c0eit * c0eit) / p2;
  const double cc0e = et.cc0e;

  // s-wave coefficients; the imaginary isoscalar one from the fit, capped.
  const double b0ei = et.b0ei * paulfa;
  const Cplx b0(-0.04 * p1, b0ei), b1(-0.3 * p1, 0.0), bb0(0.0, 0.17 * p2);
  const Cplx c0(c0e, c0ei), c1(0.1 * c0e, 0.1 * c0ei), cc0(cc0e, cc0ei);

  // p-wave strength with the Lorentz-Lorenz correlation correction.
  const Cplx pw = c0 - c1 * (q * deltrh);
  const Cplx alpha0 = kFourPi * (rhopwv * pw + cc0 * rhspwv);
  const Cplx z = alpha0 / 3.0;
  const double csi = 2.0943951023931953 * 0.512 * rhopwv;
  const Cplx ca = csi + z * (1.0 - 2.0 * csi);
  const Cplx cb = csi * (1.0 + z);
  const Cplx cc = csi * z;
  const Cplx y = cdiv(2.0 * cc, cb + std::sqrt(cb * cb - 4.0 * ca * cc));
  const Cplx alpha = 3.0 * y;
  const Cplx alpeff = cdiv(alpha, 1.0 + 0.7 * alpha);

  // s-wave and gradient terms, squared wave number and the real potential.
  const Cplx beta = kFourPi * rho * kHbarc2 * (b0 - b1 * (q * deltrh) + bb0 * rho);
  const Cplx grad = kFourPi * (p2 - 1.0) * kHbarc2 * (pw * rlploc + cc0 * rlsloc);
  Cplx kk = cdiv(p02 + beta + grad + vcoloc * vcoloc - 2.0 * omega * vcoloc, 1.0 - alpeff);
  kk.real(nonneg(kk.real()));
  const double umom = -(beta + grad + alpeff * kk).real();
  const double ec = omega - vcoloc;
  const double uopt = umom <= ec * ec ? ec - std::sqrt(ec * ec - umom) : ec;
  return uopt + vcoloc;
}

} // namespace voran
