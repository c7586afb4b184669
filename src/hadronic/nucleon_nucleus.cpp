// Nucleon-nucleus cross sections: the inelastic cross sections of protons and neutrons from the
// reaction threshold up (per-element fits of the nuclear data file, closed formulas in mass
// number and energy, the general parametrisation at high energy), the charge conversion between
// them, and the neutron and proton total and elastic cross sections.
#include <algorithm>
#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadron_nucleus.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/reaction_thresholds.hpp"
#include "numerics/flabrt.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/xsepar.hpp"

namespace voran {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAtmdeu = 2.0141017880388152; // lower limit of the reference atomic mass
constexpr double kCoulbh = 0.00088235;         // Coulomb-barrier coefficient (GeV)
constexpr double kTcoubr[8] = {0, 0.36, 0.51, 0.6, 0.66, 0.68, 0.69, 0.69};
constexpr double kExpCut = 35.23192357547063; // -ln 5e-16

struct Limits {
  double e0low, e1low, e0high, e1high;
};

// Element index of the fit record; the record holds Z = 1..100 only.
int element(double ztar, const char* routine) {
  const double zr = std::nearbyint(ztar);
  if (!(zr >= 1 && zr <= 100)) flabrt(routine, "Z OUTSIDE THE XSEPAR TABLE");
  return static_cast<int>(zr);
}

// Scale of the element fit to mass number atar: (A / standard atomic mass)^(1/3).
double radcor(double atar, int z) {
  double am = isotop.amssst(z);
  if (!(am >= kAtmdeu)) am = kAtmdeu;
  return std::cbrt(atar / am);
}

// The terms of the proton-nucleus fit that depend on the mass number alone, kept per mass
// number: an ion without a table is asked for on hydrogen at two energies of every step, as a
// proton of its velocity on the ion.  The same expressions as in line, so the values are the
// same to the last bit.
struct SipashMassTerms {
  double A = -1;
  double scale = 0; // 0.0426 A^0.701 (1 + 0.0144 sin(3.63 - 2.82 ln A))
  double poly = 0;  // 0.018 A^2 - 1.15 A - 7.5e-6 A^3
  double hump = -1; // 0.7 exp(-A/30) + 0.6 above 600 MeV, -1 until asked for
};
SipashMassTerms sipash_terms[16];

SipashMassTerms& sipash_mass_terms(double A) {
  SipashMassTerms& m = sipash_terms[A < 4096 ? static_cast<unsigned>(A) & 15 : 0];
  if (m.A == A) return m;
  const double L = std::log(A);
  const double f = 1 + 0.0144 * std::sin(3.63 - 2.82 * L);
  m.A = A;
  m.scale = 0.0426 * std::pow(A, 0.701) * f;
  m.poly = 0.018 * A * A - 1.15 * A - 7.5e-6 * A * A * A;
  m.hump = -1;
  return m;
}

double high_energy(int code, double e, double pla, double atar) {
  double si = 0, zl = 0;
  nizl(code, atar, e, pla, si, zl);
  return si;
}

// Neutron shape of the fit of element z at X (units of 100 MeV).
double neutron_shape(int z, double x) {
  const Xsepar& p = xsepar;
  const double c = p.ccnxse(z) * x, e = p.eenxse(z) * x;
  return p.aanxse(z) * (x - p.zznxse(z)) / x *
         (1 + p.bbnxse(z) * x / (1 + c * c) + p.ddnxse(z) * x * x / (1 + e * e * e * e));
}

double proton_poly(int z, double x) {
  const Xsepar& p = xsepar;
  return 1 + x * (p.bbpxse(z) +
                  x * (p.ccpxse(z) + x * (p.ddpxse(z) + x * (p.eepxse(z) + x * p.ffpxse(z)))));
}

bool whole(double v) {
  const double r = std::nearbyint(v);
  return std::abs(v - r) <= 2e-15 * std::max(std::abs(r), 1.0);
}

// Energy-dependent threshold (units of 100 MeV) of the proton fit on a definite isotope.
double isotope_threshold(int z, int ia, double atar, double zp, double x) {
  const Isotop& t = isotop;
  for (int s = std::max(t.isondx(1, z), 1); s <= std::min(t.isondx(2, z), isotopdim::mxisnt); ++s) {
    if (t.isomnm(s) != ia) continue;
    if (t.abuiso(s) <= 0.7) break;
    if (z == 8 && ia == 16) {
      if (x <= 0.065) return 0.065;
      if (x < 0.13) {
        const double r = 0.065 * (0.4 + 0.6 * std::sqrt((x - 0.065) / 0.065));
        return x * r / (x - 0.065 + r);
      }
      return 0.065 + (zp - 0.065) * (1 - std::exp(-(x - 0.13) / 0.065));
    }
    if (z == 7 && ia == 14) {
      if (x <= 0.025) return 0.025;
      if (x < 0.075) {
        const double u = (1 - zp / 0.075) * (1 - 0.025 / x) / (2.0 / 3.0);
        return x * (1 - u);
      }
      if (x < 5.5 * zp) {
        const double y = (x - 0.075) / (5.5 * zp - 0.075);
        return zp * (1 + y * (1 - y));
      }
      return zp;
    }
    if (z == 6 && ia == 12) {
      if (x <= 0.047) return 0.047;
      if (x < 0.0846) return 0.047 + 0.0125 * std::pow((x - 0.047) / 0.0376, 1.1);
      if (x < 2.6 * zp) {
        const double w = (x - 0.0846) / (2.6 * zp - 0.0846);
        if (w > 0.5) return zp * (1 - 0.25 * w * (1 - w));
        return 0.0595 * (1 - (0.25 * zp / 0.0595) * w * (1 - w)) +
               (zp - 0.0595) * std::pow(2 * w, 0.7);
      }
      return zp;
    }
    return zp;
  }
  // Not natural, or a minor isotope: the reaction threshold and the Coulomb barrier.
  int iz0 = 0;
  exmsaz(static_cast<double>(ia), static_cast<double>(z), true, iz0);
  if (iz0 <= 0 || ia < 1 || ia > isotopdim::namsmx || iz0 > isotopdim::nzgvax) return zp;
  double cb = zp / 10;
  const double ct = t.thrnci(2, ia, iz0) + 1e-5;
  const double b = cbrdst(1, 1, z, ia, false);
  const double db = std::min(0.25 * b, 0.000954929658551372);
  const double bc = b - db;
  if (ct > cb || ct >= bc) {
    cb = ct;
  } else if (cb > bc) {
    double p = 0.011 / std::sqrt(atar);
    if (z % 2 == 0) p = 2 * p + (z <= 8 ? 0.0015 : 0.0);
    if (1.3 * p > cb && cb > b) cb = bc + 0.5 * db;
  }
  return 10 * cb;
}

// Neutron total (elastic when elastic is set) on (atar, iztar).
double neutron_entry(bool elastic, double eke, double pla, double atar, int iztar) {
  const double A = atar;
  const int Z = iztar;
  if (Z == 1 && A < 2.5) {
    const double t = shdtot(8, pla);
    return elastic ? t - xseneu(eke, pla, Z, A) : t;
  }
  double wl = 1, wh = 0, h = 0;
  if (pla > 5) {
    double sel = 0, zl = 0;
    sigelh(8, Z, A, eke, pla, sel, zl);
    h = elastic ? sel : sel + high_energy(8, eke, pla, A);
    if (pla >= 20) return h;
    wl = (2.99573227355399 - std::log(pla)) / 1.38629436111989;
    wh = 1 - wl;
  }
  if (!(eke > 0)) return 0.0;
  double ek0, ek1;
  if (A > 175) {
    ek0 = 25, ek1 = 45;
  } else if (A < 2.5 || A > 22) {
    ek0 = 55, ek1 = 115;
  } else {
    ek0 = 15, ek1 = 20;
  }
  const double E = 1000 * eke;
  double sa = 0, sb = 0;
  if (E < ek1) {
    // Optical-model-like closed form below a few tens of MeV.
    const double a = std::cbrt(A);
    const double lam = 0.197327053 / pla * (A + 1) / A;
    const double se = std::sqrt(E);
    double alpha = 1 / (1 + 2 / (3.8 * E + 0.1 * E * se + 0.1 * std::pow(E, 3.5)));
    if (A > 75.0001) alpha = std::max(alpha, 0.18);
    const double beta = std::min(0.15 - 0.0066 * se, (A > 76.0001 ? 0.3 : 0.4) * alpha);
    const double q = 2.72 - 0.203 * se;
    const double r = std::min(1.66 * se - 5.3, 1.3);
    const double s0 =
        2 * kPi * (1.4 * a + lam) * (1.4 * a + lam) * (alpha - beta * std::cos(q * a - r)) * 10;
    double delta = 2, u = 1;
    if (A < 145.0001) {
      delta = 2, u = 1;
    } else if (A < 205.0001) {
      delta = 2, u = 0.5;
    } else if (A < 234.9999) {
      delta = 1, u = 0.5;
    }
    const double fd = delta * E >= kExpCut ? 1.0 : 1 + u * std::exp(-delta * E);
    double f1 = 1;
    if (A < 29.9999) {
      f1 = 1 - (0.7 * E >= kExpCut ? 5e-16 : std::exp(-0.7 * E)) / a;
    } else if (A < 63.0001 && E < 0.8) {
      f1 = 0.7;
    }
    double f2 = 0;
    if (E <= 0.5) {
      if (A < 7.9999) {
        f2 = -1.5 * std::exp(-15 * E);
      } else if (A >= 31.9999 && A < 33.9999) {
        f2 = -1.79 * std::exp(-15 * E);
      } else if (A >= 39.9999 && A < 41.9999) {
        f2 = -4.95 * std::exp(-18 * E);
      }
    }
    double t1 = 0, t2 = 0;
    if (E < kExpCut) {
      const double x1 = (A - 63.54) * (A - 63.54) / 20 + E;
      if (x1 < kExpCut) t1 = -0.5 * std::exp(-x1);
      const double x2 = (A - 58.71) * (A - 58.71) / 4 + 2 * E;
      if (2 * E < kExpCut && x2 < kExpCut) t2 = -0.45 * std::exp(-x2);
    }
    double t3 = 0;
    const double y1 = (E - 7) * (E - 7) / 6;
    const double y = y1 + (A - 7) * (A - 7) / 4;
    if (y1 < kExpCut && y < kExpCut) t3 = 0.4 * std::exp(-y);
    sa = s0 * fd * (1 + t1 + t2 + t3 + f2) * f1;
  }
  if (E > ek0) sb = stnash(eke, A, Z);
  double s;
  if (E <= ek0) {
    s = sa;
  } else if (E >= ek1) {
    s = sb;
  } else {
    const double w = 0.5 * (1 + std::sin(kPi * (E - 0.5 * (ek0 + ek1)) / (ek1 - ek0)));
    s = (1 - w) * sa + w * sb;
  }
  if (Z == 1) s *= 0.7;
  if (Z == 2) s *= 0.85;
  if (A < 6) {
    const double g = A >= 4 ? std::pow(0.25 * (6 - A), 1.5) : 0.0;
    if (eke <= 0.035) {
      const double G = A >= 4 ? 2.5 * g : 0.8838834764831844;
      const double d = (0.035 - eke) / 0.035;
      s *= 1 + G * d * d;
    } else if (eke < 0.1) {
      const double G = A >= 4 ? g : 0.3535533905932738;
      const double c = std::cos(((0.0675 - eke) / 0.0325) * kPi / 2);
      s /= 1 + G * c * c;
    }
  }
  if (elastic) s -= xseneu(eke, pla, Z, A);
  return wl * s + wh * h;
}

// Proton total (elastic when elastic is set).
double proton_entry(bool elastic, double eke, double pla, double atar, int iztar) {
  const double A = atar;
  const int Z = iztar;
  if (Z == 1 && A < 2.5) {
    const double t = shdtot(1, pla);
    return elastic ? t - xsepro(eke, pla, Z, A) : t;
  }
  double wl = 1, wh = 0, h = 0;
  if (pla > 5) {
    double sel = 0, zl = 0;
    sigelh(1, Z, A, eke, pla, sel, zl);
    h = elastic ? sel : sel + high_energy(1, eke, pla, A);
    if (pla >= 20) return h;
    wl = (2.99573227355399 - std::log(pla)) / 1.38629436111989;
    wh = 1 - wl;
  }
  const double pn = std::sqrt(eke * (eke + 1.87913126));
  const double sn = senenc(eke, pn, A, Z);
  const double se = sn * xcoucr(1, 0, Z, A, eke, sn);
  if (elastic) return wl * se + wh * h;
  return wl * (se + xsepro(eke, pla, Z, A)) + wh * h;
}

} // namespace

double sipash(double eke, double atar, int iztar) {
  const double E = 1000 * eke, A = atar;
  if (!(E > 0) || !(A > 0)) return 0.0;
  SipashMassTerms& m = sipash_mass_terms(A);
  double s = m.scale * (1 - 0.65 * std::exp(-(E - 10) / 160) * std::sin(12 / std::pow(E, 0.285))) /
             (1 + m.poly / (E * E));
  if (E > 600) {
    const double th = 0.83 * std::pow(std::log(E / 600), 1.5);
    const double hump = m.hump < 0 ? (m.hump = 0.7 * std::exp(-A / 30) + 0.6) : m.hump;
    s *= 1 + 0.22 * std::exp(-E / 2000) * hump * std::sin(th) * (E - 600) / (E - 200);
  }
  switch (iztar) {
  case 1: s *= 0.75; break;
  case 2: s *= 0.8; break;
  case 3: s *= 1 - 0.2 / (std::abs(A - 7) + 1); break;
  case 4: s *= 1.07 - 0.27 / std::exp(E / 300); break;
  default: break;
  }
  return 1000 * s;
}

double sinash(double eke, double atar, int iztar) {
  const double sp = sipash(eke, atar, iztar);
  return sp * xcoucr(8, 1, iztar, atar, eke, sp);
}

double xcoucr(int ip, int ichcmp, int iz, double atar, double ekin, double sigcmp) {
  if (ip < -6 || ip > 64) return 1.0;
  const int q = paprop.ichrge(ip);
  if (q == ichcmp) return 1.0;
  // Both charged with different charges: not asked for by any caller; no conversion.
  if (q != 0 && ichcmp != 0) return 1.0;
  if (!(ekin > 0) || !(atar > 0)) return 0.0;
  const double m = paprop.am(ip);
  double f;
  if (iz <= 10) {
    f = 0.36;
  } else if (iz >= 70) {
    f = 0.69;
  } else {
    const double h = 0.1 * iz;
    const int i = static_cast<int>(h);
    f = kTcoubr[i] + (kTcoubr[i + 1] - kTcoubr[i]) * (h - i);
  }
  const double a = std::cbrt(atar);
  const double sg = 31.41592653589793 * (1.7 * a) * (1.7 * a);
  auto ratio = [&](int c) {
    const double b = c * f * kCoulbh * iz / a;
    return (ekin - b) * (ekin - b + 2 * m) / (ekin * (ekin + 2 * m));
  };
  double factor;
  if (ichcmp == 0) {
    factor = 1 + (ratio(q) - 1) * sigcmp / sg;
  } else {
    const double arg = 1 + 4 * (sigcmp / sg) * (ratio(ichcmp) - 1);
    if (!(arg >= 0)) return 0.0;
    factor = 2 / (1 + std::sqrt(arg));
  }
  return factor >= 0 ? factor : 0.0;
}

double xseneu(double e, double pla, double ztar, double atar) {
  const int z = element(ztar, "XSENEU");
  const Limits l = z <= 1   ? Limits{0.07, 0.1, 0.8, 3}
                   : z == 4 ? Limits{0.06, 0.14, 0.8, 2}
                            : Limits{0.07, 0.1, 0.8, 2};
  double r;
  if (e > l.e1high) {
    r = high_energy(8, e, pla, atar);
  } else if (e > l.e1low) {
    r = sinash(e, atar, z);
    if (e > l.e0high) {
      const double w = (l.e1high - e) / (l.e1high - l.e0high);
      r = w * r + (1 - w) * high_energy(8, e, pla, atar);
    }
  } else if (e <= 0.00999) {
    r = 0.0;
  } else {
    const double rc = radcor(atar, z);
    r = neutron_shape(z, 10 * e) * rc * rc;
    if (e > l.e0low) {
      const double w = (l.e1low - e) / (l.e1low - l.e0low);
      r = w * r + (1 - w) * sinash(e, atar, z);
    }
  }
  return r >= 0 ? r : 0.0;
}

double xsepro(double e, double pla, double ztar, double atar) {
  const int z = element(ztar, "XSEPRO");
  const double A = atar;
  Limits l;
  if (z <= 1) {
    l = {0.07, 0.1, 0.2, 0.4};
  } else if (z == 4) {
    l = {0.06, 0.14, 0.8, 2};
  } else {
    l = {0.05 - 0.01 / (1 + (A - 60) * (A - 60) / 100), 0.07, 0.8, 2};
  }
  double r;
  if (e > l.e1high) {
    r = high_energy(1, e, pla, A);
  } else if (e > l.e1low) {
    r = sipash(e, A, z);
    if (e > l.e0high) {
      const double w = (l.e1high - e) / (l.e1high - l.e0high);
      r = w * r + (1 - w) * high_energy(1, e, pla, A);
    }
  } else {
    if (!(e > 0)) return 0.0;
    const double x = 10 * e;
    const double rc = radcor(A, z);
    const double zp = xsepar.zzpxse(z) / rc;
    double s;
    if (z == 1) {
      if (A < 2.5) {
        s = neutron_shape(1, x) * (x - zp) / x;
      } else {
        s = xsepar.aapxse(1) * (x - zp) / x * proton_poly(1, x);
      }
    } else {
      double zu = zp;
      if (whole(A) && whole(ztar))
        zu = isotope_threshold(z, static_cast<int>(std::nearbyint(A)), A, zp, x);
      s = xsepar.aapxse(z) * (x - zu) / x * proton_poly(z, x);
    }
    s *= rc * rc;
    if (!(s >= 0)) s = 0.0;
    r = s;
    if (e > l.e0low) {
      const double w = (l.e1low - e) / (l.e1low - l.e0low);
      r = w * s + (1 - w) * sipash(e, A, z);
    }
  }
  return r >= 0 ? r : 0.0;
}

double stnash(double eke, double atar, int iztar) {
  const double E = 1000 * eke, A = atar;
  if (!(E > 0) || !(A > 0)) return 0.0;
  const double L = std::log(A), a = std::cbrt(A);
  const double e1 = std::exp(0.929 + 0.726 * L - 0.0709 * L * L) * a;
  double e2 = e1 - 13.78 * a;
  if (A < 51) e2 += 0.275 * (51 - A);
  const double k1 = std::exp(0.298 - 0.658 * L + 0.075 * L * L);
  const double k2 = std::exp(-0.297 - 0.0124 * L + 0.0292 * L * L);
  auto bump = [&](double ec) {
    if (!(ec > 0)) return 0.0;
    const double g = k2 * std::log(ec / E);
    return std::exp(-g * g);
  };
  const double S = a * k1 * (bump(e1) + bump(e2));
  double s = 0.04586 * std::pow(A, 0.7) * (1 + 0.02946 * std::sin(3.03 - 1.967 * L)) *
                 (1 - 0.57 * std::exp(-E / 298) * std::sin(10.63 / std::pow(E, 0.2836))) *
                 (1 + std::exp(0.487 * L - 2.14 - 0.0271 * L * L)) +
             S;
  if (A < 11) s *= 1 + 0.025 * (11 - A);
  if (E > 1000) {
    const double th = 1.23 * std::pow(std::log(E / 1000), 1.5);
    s *= 1 + 0.085 * std::exp(-E / 2000) * (0.4 + 0.9 * std::exp(-A / 30)) * (E - 1000) /
                 (E - 300) * std::sin(th);
  }
  switch (iztar) {
  case 1: s *= 1 + 0.28 / std::exp(E / 100); break;
  case 2: s *= 0.8; break;
  case 3: s *= 1 - 0.2 / (std::abs(A - 7) + 1); break;
  case 4: s *= 1.08 - 0.28 / std::exp(E / 300); break;
  default: break;
  }
  return 1000 * s;
}

double sneunc(double eke, double pla, double atar, int iztar) {
  return neutron_entry(false, eke, pla, atar, iztar);
}
double senenc(double eke, double pla, double atar, int iztar) {
  return neutron_entry(true, eke, pla, atar, iztar);
}
double spronc(double eke, double pla, double atar, int iztar) {
  return proton_entry(false, eke, pla, atar, iztar);
}
double seprnc(double eke, double pla, double atar, int iztar) {
  return proton_entry(true, eke, pla, atar, iztar);
}

} // namespace voran
