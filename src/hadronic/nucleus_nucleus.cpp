// Nucleus-nucleus reaction cross sections: a nucleon on a nucleus through the hadron-nucleus
// dispatch, an analytic parametrisation below 3 GeV nucleon-nucleon c.m. energy, fitted
// high-energy shapes above 6 GeV and a linear blend in between.
#include <algorithm>
#include <cmath>

#include "hadronic/dpmxs_tables.hpp"
#include "hadronic/hadron_nucleus.hpp"
#include "numerics/flabrt.hpp"

namespace voran {
namespace {

constexpr double kAmprtn = 0.93827231, kAmntrn = 0.93956563;
constexpr double kAmuc12 = 0.9312389069362119; // mass per nucleon of a nucleus (GeV)
constexpr double kFourPiThird = 4.1887902047863905;
constexpr double kFitm = 0.0266562, kFitb = 0.78466, kExpt = 1 / 3.3, kExpp = 1 / 2.4;

// Root-mean-square charge radii (fm) for A = 1..25; 0 where none is tabulated.
constexpr double kRadrms[26] = {0,     0.85, 2.095, 1.976, 1.671, 0,    2.57,  2.41, 0,
                                2.519, 2.45, 2.42,  2.471, 2.44,  2.58, 2.611, 2.73, 2.662,
                                2.727, 2.9,  3.04,  0,     2.969, 2.94, 3.075, 3.11};

// Grid of mass numbers of the fitted shapes.
constexpr int kGrid[37] = {1,  2,  3,   4,   5,   6,   7,   8,   9,   10,  11, 12, 13,
                           14, 15, 16,  17,  18,  21,  25,  30,  36,  43,  51, 60, 70,
                           81, 93, 106, 120, 135, 151, 168, 186, 205, 225, 246};

struct Pair {
  int shape;
  double zeroxs, slopxs;
};
bool lfirst = true;
int igpnt[247];     // grid index (0-based) of a mass number, -1 off the grid
Pair pairs[37][37]; // both orders of every grid pair

void complete_tables() {
  std::fill(std::begin(igpnt), std::end(igpnt), -1);
  for (int i = 0; i < 37; ++i) igpnt[kGrid[i]] = i;
  int k = 0;
  for (int i = 0; i < 37; ++i)
    for (int j = i; j < 37; ++j, ++k) {
      const auto& e = hnxs::kDpmPairs[k];
      pairs[i][j] = pairs[j][i] = Pair{e.shape, e.zeroxs, e.slopxs};
    }
  lfirst = false;
}

double sigma_grid(int i, int j, double x) {
  const Pair& p = pairs[i][j];
  const double* c = hnxs::kDpmShapes[p.shape - 1];
  return p.zeroxs + p.slopxs * (c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4]))));
}

// Grid neighbours of mass number a: lower and upper grid index and the weight in sqrt(A).
void neighbours(int a, int& lo, int& hi, double& w) {
  if (igpnt[a] >= 0) {
    lo = hi = igpnt[a];
    w = 0;
    return;
  }
  int b = a, c = a;
  while (igpnt[b] < 0) --b;
  while (igpnt[c] < 0) ++c;
  lo = igpnt[b];
  hi = igpnt[c];
  w = (std::sqrt(static_cast<double>(a)) - std::sqrt(static_cast<double>(b))) /
      (std::sqrt(static_cast<double>(c)) - std::sqrt(static_cast<double>(b)));
}

void fill_mass(double& am, int ja, int jz) {
  if (am > 5e-16) return;
  if (ja >= 2)
    am = ja * kAmuc12;
  else
    am = jz == 1 ? kAmprtn : kAmntrn;
}

// The energy shapes that the fits of a pair take (besides the terms of E of every pair).
enum class Shape { none, deuteron, alpha, light, heavy };

// The parts of the analytic cross section that depend on the pair of nuclei alone (the roots
// and powers of the mass numbers, the density and size terms and the constants of the fit of
// the projectile), kept per pair: the transport asks for the cross section of the same few
// ion-target pairs at every step of an ion.  The same expressions as in line, evaluated in the
// same order, so the values are the same to the last bit.
struct PairRoots {
  int ap = -1, zp = -1, at = -1, zt = -1;
  Shape shape = Shape::none;
  bool x_falls = false;   // X falls as 200/E above 200 MeV per nucleon
  bool with_rise = false; // D takes the low-energy rise of light pairs
  bool with_h25 = false;  // D takes the 250 MeV shape 1 + exp((250 - E)/75)
  double t1 = 40;         // energy scale of the fall of D
  double X = 0;           // isospin term 0.91 (A_T - 2 Z_T) Z_P / (A_T A_P)
  double d0 = 0;          // 1.75 rholow
  double D = 0;           // D where it does not depend on the energy
  double ca = 0, cb = 0;  // constants of the energy-dependent D of the projectile's fit
  double cc = 0, cd = 0;
  double s185 = 0, s016 = 0; // 1.85 S and 0.16 S
  double rsum = 0, ah12 = 0; // rp + rt and 1.2 (A_P^(1/3) + A_T^(1/3))
  double coulomb = 0;        // 1.43996517781366 Z_P Z_T rc
  double ahard = 0;
};
PairRoots pair_roots[32];

// The energy-independent terms of pair (ap, zp) on (at, zt), ap <= at.
void fill_pair(PairRoots& r, int ap, int zp, int at, int zt) {
  const double AP = ap, AT = at;
  const double cbrt_ap = std::cbrt(AP), cbrt_at = std::cbrt(AT), cbrt_apat = std::cbrt(AP * AT);
  const double rp = rdaaxs(ap), rt = rdaaxs(at), r12 = rdaaxs(12);
  const double rhop = AP / (kFourPiThird * rp * rp * rp), rhot = AT / (kFourPiThird * rt * rt * rt);
  const double rho12 = 12 / (kFourPiThird * r12 * r12 * r12);
  const double rholow = (rhop + rhot) / (2 * rho12);
  const double ahard = cbrt_ap + cbrt_at;
  const double S = cbrt_apat / ahard;
  const double X = 0.91 * (AT - 2 * zt) * zp / (AT * AP);
  double rc = 1, t1 = 40;
  const double d0 = 1.75 * rholow;
  r.shape = Shape::none;
  r.x_falls = r.with_rise = r.with_h25 = false;
  r.D = d0;
  r.ca = r.cb = r.cc = r.cd = 0;
  const double ft = 0.243387 - 0.0101584 * AT;
  if (ap == 2) {
    if ((at == 2 && zt == 1) || (at == 4 && zt == 2)) rc = 13.5;
    t1 = 46.8837 + 0.257195 * AT + 0.0144158 * AT * AT;
    r.shape = Shape::deuteron;
    if (at <= 24) {
      // D = (ca + cb / g5) / cc
      if (at == 2 && zt == 1) {
        r.ca = 1.47;
        r.cb = 0.05;
      } else if (at == 4 && zt == 2) {
        r.ca = 1.55;
        r.cb = 0.1;
      } else {
        r.ca = 1.6;
        r.cb = 0.1;
      }
      r.cc = 1 - 0.65 * ft;
      r.cd = 1; // the short form
      r.x_falls = true;
    } else {
      // D = ca + (1.7 - ca) / g5
      r.ca = 1.85696 - 0.0108813 * AT + 1.86769e-5 * AT * AT;
      r.cd = 0;
    }
  } else if (ap == 3) {
    r.D = 1.55;
    t1 = 36.9744 + 0.553795 * AT - 8.31515e-4 * AT * AT;
    if (at <= 24) {
      t1 = 50;
      r.D = 1.55 / (1 - 0.65 * ft);
      r.x_falls = true;
    }
  } else if (ap == 4) {
    // d4 = ca - 0.8 / g25; D = d4, or d4 (1 + f) + 0.35 with cb = 1 + f
    r.shape = Shape::alpha;
    r.ca = 2.77 - 0.008 * AT + 1.8e-5 * AT * AT;
    const bool heavy_target = at == 181 || at == 197;
    if (heavy_target && ((at == 181 && zt == 73) || (at == 197 && zt == 79))) rc = 0.6;
    if (!heavy_target && at <= 27) {
      t1 = 60;
      r.cd = 0;
    } else if (!heavy_target && at <= 58) {
      t1 = 70;
      r.cd = 0;
    } else {
      t1 = 70;
      const double f = 0.0020557 * AT - 0.19159 - 8.6154e-7 * AT * AT;
      r.cb = 1 + f;
      r.cd = 1;
    }
  } else if (ap >= 5 && ap <= 20) {
    double k = 4.0 / 7.0;
    const double pow_ap = std::pow(AP, 0.49), pow_at = std::pow(AT, 0.6);
    if (at > 20) {
      r.D = 1.35 + k * (0.142 * pow_ap + 0.005 * pow_at) * d0;
    } else {
      // D = 1.35 el / f1 + f2 d0 with el = e1 + (1 - e1) / rise: ca = e1, cb = f1, cc = f2 d0
      if (at == 8) k *= 0.5;
      if (ap == 8) k *= 0.5;
      const double f2 = k * (0.142 * pow_ap + 0.005 * pow_at);
      r.cb = 1 - (0.0234 * AT - 0.01983 - 0.001012 * AT * AT);
      r.ca = std::sqrt(AT / 20);
      r.cc = f2 * d0;
      r.with_rise = true;
    }
    r.shape = Shape::light;
    if (ap == 6) {
      t1 = 80;
      r.with_h25 = true;
      r.cd = 0.96 + 0.04 * AT / 264;
    } else if (ap == 5) {
      r.cd = 0.88 + 0.15 * std::sqrt(AT / 246);
    } else {
      r.cd = 0;
    }
    r.x_falls = true;
  } else if (ap > 26) {
    const double xflow = kFitm * (std::pow(AT, kExpt) + std::pow(AP, kExpp)) + kFitb;
    const double L = 1.85 * S + X - d0;
    const double q = std::sqrt(xflow);
    const double kk = q * L / ((1 - q) * ahard + L);
    if (kk != 0) {
      r.shape = Shape::heavy;
      r.ca = (1 / kk - 1) * L; // D = d0 - ca / h25
    }
  }
  r.t1 = t1;
  r.X = X;
  r.d0 = d0;
  r.s185 = 1.85 * S;
  r.s016 = 0.16 * S;
  r.rsum = rp + rt;
  r.ah12 = 1.2 * ahard;
  r.coulomb = 1.43996517781366 * zp * zt * rc;
  r.ahard = ahard;
  r.ap = ap, r.zp = zp, r.at = at, r.zt = zt;
}

const PairRoots& roots_of(int ap, int zp, int at, int zt) {
  PairRoots& r = pair_roots[(ap * 7 + at * 3 + zp + zt) & 31];
  if (r.ap == ap && r.zp == zp && r.at == at && r.zt == zt) return r;
  fill_pair(r, ap, zp, at, zt);
  return r;
}

// The last cross section of each of a few ordered pairs, with its masses and energy: the
// inelastic cross section of a step is asked for again at the same energy when the event is
// chosen, isotope by isotope of the material.
struct LastCrossSection {
  int zp = -1, ap = -1, zt = -1, at = -1;
  double mp = 0, mt = 0, ek = 0, xs = 0;
};
LastCrossSection last_xs[32];

// The terms of the energy per nucleon E alone, kept for the last E: the isotopes of a material
// are asked for in turn at the same energy of the same projectile.
struct EnergyTerms {
  double E = -1;           // MeV per nucleon (positive at every use)
  double oscillation = 0;  // 0.292 exp(-E/792) cos(0.229 E^0.453)
  double rise = 0;         // 1 + exp((150 - E)/70), 0 until asked for
  double t1 = 0, fall = 0; // exp(-E/t1) of the last t1 asked for (t1 = 0: none)
};
EnergyTerms energy_terms;

const EnergyTerms& terms_of(double E) {
  EnergyTerms& t = energy_terms;
  if (t.E != E) {
    t.E = E;
    t.oscillation = 0.292 * std::exp(-E / 792) * std::cos(0.229 * std::pow(E, 0.453));
    t.rise = 0;
    t.t1 = 0;
  }
  return t;
}

double rise_of(double E) {
  EnergyTerms& t = energy_terms;
  if (t.rise == 0) t.rise = 1 + std::exp((150 - E) / 70);
  return t.rise;
}

double fall_of(double E, double t1) {
  EnergyTerms& t = energy_terms;
  if (t.t1 != t1) {
    t.t1 = t1;
    t.fall = std::exp(-E / t1);
  }
  return t.fall;
}

} // namespace

double rdaaxs(int iamass) {
  double r = 0;
  if (iamass >= 1 && iamass <= 25) r = kRadrms[iamass];
  if (!(r > 0)) r = 0.84 * std::cbrt(static_cast<double>(iamass)) + 0.55;
  return r * 1.2909944487358058;
}

double dpmxs(int /*ij*/, int itt, int ipp, double ecm) {
  if (itt < 1 || ipp < 1) flabrt("DPMXS", "MASS NUMBER BELOW 1");
  if (!(ecm > 0)) return 0.0;
  if (lfirst) complete_tables();
  // The pair is unordered: the heavier nucleus takes the target's place, so that both orders
  // interpolate in the same sequence and give the same result to the last bit.
  const int it = std::min(std::max(itt, ipp), 246), ip = std::min(std::min(itt, ipp), 246);
  double xscorr = 1;
  if (std::max(itt, ipp) > 246) {
    const double r = (std::cbrt(static_cast<double>(ipp)) + std::cbrt(static_cast<double>(itt))) /
                     (std::cbrt(static_cast<double>(ip)) + std::cbrt(static_cast<double>(it)));
    xscorr = r * r;
  }
  const double x = std::log10(ecm);
  int tlo, thi, plo, phi;
  double wt, wp;
  neighbours(it, tlo, thi, wt);
  neighbours(ip, plo, phi, wp);
  auto along_p = [&](int t) {
    const double s1 = sigma_grid(t, plo, x);
    return plo == phi ? s1 : s1 + wp * (sigma_grid(t, phi, x) - s1);
  };
  const double xu = along_p(tlo);
  const double xs = tlo == thi ? xu : xu + wt * (along_p(thi) - xu);
  return xscorr * xs;
}

namespace {

// The analytic cross section of aalexs for masses mp and mt filled in.
double aalexs_value(int jzproj, int japroj, double mp, int jztarg, int jatarg, double mt,
                    double ekproj) {
  const double umo = std::sqrt(2 * ekproj * mt + (mp + mt) * (mp + mt));
  const double ecm = 1000 * (umo - mp - mt);
  const double E = 1000 * ekproj * kAmuc12 / mp;
  if (!(ecm > 0) || !(E > 0)) return 0.0;
  const EnergyTerms& terms = terms_of(E);
  int ap = japroj, zp = jzproj, at = jatarg, zt = jztarg;
  if (ap > at) {
    std::swap(ap, at);
    std::swap(zp, zt);
  }
  const PairRoots& pr = roots_of(ap, zp, at, zt);
  double X = pr.X;
  double D = pr.D;
  switch (pr.shape) {
  case Shape::deuteron: {
    const double g = 1 + std::exp((500 - E) / 200);
    D = pr.cd != 0 ? (pr.ca + pr.cb / g) / pr.cc : pr.ca + (1.7 - pr.ca) / g;
    break;
  }
  case Shape::alpha: {
    const double d4 = pr.ca - 0.8 / (1 + std::exp((250 - E) / 400));
    D = pr.cd != 0 ? d4 * pr.cb + 0.35 : d4;
    break;
  }
  case Shape::light: {
    if (pr.with_rise) {
      const double el = pr.ca + (1 - pr.ca) / rise_of(E);
      D = 1.35 * el / pr.cb + pr.cc;
    }
    if (pr.with_h25)
      D = (D - 0.1 + 0.05 / (1 + std::exp((250 - E) / 75))) / pr.cd;
    else if (pr.cd != 0)
      D = D / pr.cd;
    break;
  }
  case Shape::heavy: D = pr.d0 - pr.ca / (1 + std::exp((250 - E) / 75)); break;
  case Shape::none: break;
  }
  if (pr.x_falls && E > 200) X = 200 * X / E;
  const double ce = D * (1 - fall_of(E, pr.t1)) - terms.oscillation;
  const double ecm3 = std::cbrt(ecm);
  const double delta = pr.s185 + pr.s016 / ecm3 - ce + X;
  const double R = pr.rsum + pr.ah12 / ecm3;
  const double clmbfc = 1 - pr.coulomb / R / ecm;
  const double ahard = pr.ahard;
  const double xs = 38.013271108436506 * (ahard + delta) * (ahard + delta) * clmbfc;
  return xs >= 0 ? xs : 0.0;
}

} // namespace

double aalexs(int jzproj, int japroj, double& amproj, int jztarg, int jatarg, double& amtarg,
              double ekproj) {
  if (amproj <= 5e-16) amproj = japroj * kAmuc12;
  if (amtarg <= 5e-16) amtarg = jatarg * kAmuc12;
  const double mp = amproj, mt = amtarg;
  LastCrossSection& last = last_xs[(japroj * 37 + jatarg * 11 + jzproj * 5 + jztarg * 3) & 31];
  if (last.ek == ekproj && last.ap == japroj && last.at == jatarg && last.zp == jzproj &&
      last.zt == jztarg && last.mp == mp && last.mt == mt)
    return last.xs;
  const double xs = aalexs_value(jzproj, japroj, mp, jztarg, jatarg, mt, ekproj);
  last = {jzproj, japroj, jztarg, jatarg, mp, mt, ekproj, xs};
  return xs;
}

void sigiaa(int jzproj, int japroj, double& amproj, int jztarg, int jatarg, double& amtarg,
            double ekproj, double& sine) {
  fill_mass(amproj, japroj, jzproj);
  fill_mass(amtarg, jatarg, jztarg);
  double zl = 0;
  if (japroj < 2) {
    const int code = 8 - 7 * jzproj;
    const double p = std::sqrt((2 * amproj + ekproj) * ekproj);
    nizlnw(code, jztarg, jatarg, ekproj, p, sine, zl);
    return;
  }
  if (jatarg < 2) {
    const int code = 8 - 7 * jztarg;
    const double ek = ekproj * amtarg / amproj;
    const double p = std::sqrt((2 * amtarg + ek) * ek);
    nizlnw(code, jzproj, japroj, ek, p, sine, zl);
    return;
  }
  const double umo = std::sqrt(1.87783794 * ekproj / japroj + 3.5262753289034436);
  if (umo < 3) {
    sine = aalexs(jzproj, japroj, amproj, jztarg, jatarg, amtarg, ekproj);
  } else if (umo < 6) {
    sine = (dpmxs(0, jatarg, japroj, umo) * (umo - 3) +
            aalexs(jzproj, japroj, amproj, jztarg, jatarg, amtarg, ekproj) * (6 - umo)) /
           3;
  } else {
    sine = dpmxs(0, jatarg, japroj, umo);
  }
}

} // namespace voran
