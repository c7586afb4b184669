// Nucleon-nucleon elastic and inelastic cross sections below a few GeV, and the
// antinucleon-nucleon channels (total, elastic, reaction, charge exchange, inelastic without
// annihilation, annihilation).
#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Kinetic-energy grid of the elastic tables: 0..2 in steps of 0.02, then 2.2 .. 10.
struct Grid {
  double e[108];
  constexpr Grid() : e{} {
    for (int i = 0; i <= 100; ++i) e[i] = i / 50.0;
    constexpr double tail[7] = {2.2, 2.5, 3, 3.5, 4, 5, 10};
    for (int i = 0; i < 7; ++i) e[101 + i] = tail[i];
  }
};
constexpr Grid eknnel;

constexpr double selapp[108] = {
    675,   155,   67.5,  44.2,  32.3,  28,    25.2,  23.7,  23,    22.75, 22.6,  22.6,
    22.6,  22.6,  22.7,  22.8,  22.95, 23,    23.1,  23.3,  23.5,  23.8,  23.95, 24.2,
    24.6,  24.85, 25,    25.3,  25.65, 26,    26.2,  26.4,  26.6,  26.75, 26.9,  27,
    27.05, 27.1,  27.15, 27.2,  27.25, 27.25, 27.18, 27.08, 26.96, 26.82, 26.65, 26.45,
    26.2,  25.95, 25.7,  25.45, 25.2,  24.95, 24.7,  24.45, 24.2,  23.95, 23.7,  23.45,
    23.2,  22.95, 22.7,  22.45, 22.2,  21.95, 21.7,  21.46, 21.24, 21.04, 20.88, 20.75,
    20.64, 20.54, 20.45, 20.36, 20.27, 20.18, 20.09, 20,    19.91, 19.82, 19.73, 19.64,
    19.55, 19.46, 19.37, 19.28, 19.19, 19.1,  19.01, 18.92, 18.83, 18.74, 18.65, 18.56,
    18.47, 18.38, 18.29, 18.2,  18.11, 17.2,  16.3,  15,    14.1,  13.4,  12.2,  9.95};
constexpr double selanp[108] = {
    1965,  475,   220,   130,   91.8,  73,    60.3,  51.8,  46.8,  43.2,  40.8,  39.1,
    37.6,  36.5,  35.5,  34.8,  34.15, 33.7,  33.25, 32.9,  32.75, 32.2,  31.69, 31.34,
    30.98, 30.92, 30.62, 30.2,  30,    29.89, 29.64, 29.37, 29.36, 29.34, 29.33, 29.3,
    29.16, 29.11, 28.94, 28.75, 28.55, 28.34, 28.11, 27.87, 27.62, 27.37, 27.1,  26.83,
    26.55, 26.27, 25.99, 25.7,  25.43, 25.11, 24.82, 24.57, 24.35, 24.14, 23.89, 23.75,
    23.55, 23.45, 23.3,  23.14, 23.04, 22.93, 22.82, 22.66, 22.5,  22.34, 22.17, 22.05,
    21.95, 21.78, 21.66, 21.54, 21.42, 21.31, 21.19, 21.09, 21.01, 20.93, 20.78, 20.66,
    20.5,  20.39, 20.28, 20.17, 20.03, 19.91, 19.81, 19.64, 19.51, 19.41, 19.31, 19.2,
    19.11, 19.04, 18.95, 18.84, 18.73, 17.93, 16.75, 14.98, 13.87, 13.28, 12.15, 9.95};

struct Band {
  double lo, hi, x0, step;
  int n;
  const double* v;
};

constexpr double pp0[] = {0.027, 0.051, 0.082, 0.12, 0.171};
constexpr double pp1[] = {0.082, 0.171, 0.321, 0.563, 0.921, 1.41,
                          2.05,  2.83,  3.74,  4.76,  5.87,  7.04};
constexpr double pp2[] = {4.76,  7.04,  9.48,  11.89, 14.14, 16.15, 17.89, 19.34, 20.53, 21.51,
                          22.33, 23.03, 23.81, 24.39, 24.89, 25.3,  25.66, 25.95, 26.21, 26.42,
                          26.59, 26.74, 26.86, 26.96, 27.04, 27.11, 27.17, 27.21, 27.25, 27.28,
                          27.3,  27.32, 27.33, 27.34, 27.35, 27.36, 27.36, 27.36, 27.36};
constexpr double pp3[] = {27.36, 27.36, 27.37, 27.37, 27.38, 27.38,
                          27.4,  27.41, 27.43, 27.46, 27.49, 27.52};
constexpr double pp4[] = {27.36, 27.52, 27.97, 28.48, 28.92, 29.28, 29.55, 29.75, 29.89};
constexpr Band ppband[5] = {{0.28, 0.32, 0.28, 0.01, 5, pp0},
                            {0.32, 0.52, 0.3, 0.02, 12, pp1},
                            {0.52, 2.0, 0.48, 0.04, 39, pp2},
                            {2.0, 3.0, 1.9, 0.1, 12, pp3},
                            {3.0, 10.0, 2.0, 1.0, 9, pp4}};

constexpr double np0[] = {0.05083, 0.09808, 0.2767, 0.5361, 0.8563, 1.262, 1.775,
                          2.569,   3.063,   3.763,  4.464,  5.14,   5.712};
constexpr double np1[] = {4.464, 5.712, 6.999, 8.169, 9.336, 10.4,  11.66, 12.76, 13.82, 14.79,
                          15.71, 16.54, 17.32, 18.03, 18.68, 19.28, 19.83, 20.34, 20.81, 21.25};
constexpr double np2[] = {20.34, 21.25, 22.03, 22.72, 23.33, 23.87, 24.36, 24.8, 25.2,
                          25.57, 25.91, 26.23, 26.53, 26.8,  27.06, 27.31, 27.55};
constexpr double np3[] = {27.06, 27.55, 27.99, 28.39, 28.77, 29.15, 29.5, 29.85};
constexpr double no0[] = {0.003, 0.046, 0.175, 0.419, 0.783, 1.26, 1.84,
                          2.5,   3.23,  4,     4.81,  5.64,  6.48};
constexpr double no1[] = {4.81,  6.48,  8.15,  9.77,  11.31, 12.76, 14.1,  15.33, 16.46, 17.48,
                          18.42, 19.26, 20.03, 20.73, 21.36, 21.93, 22.44, 22.91, 23.34, 23.72};
constexpr double no2[] = {22.91, 23.72, 24.39, 24.95, 25.42, 25.81, 26.14, 26.43, 26.68,
                          26.9,  27.1,  27.28, 27.45, 27.6,  27.75, 27.89, 28.03};
constexpr double no3[] = {27.75, 28.03, 28.3, 28.57, 28.84, 29.13, 29.42, 29.73};
constexpr Band npband[4] = {{0.3, 0.6, 0.3, 0.025, 13, np0},
                            {0.6, 1.5, 0.55, 0.05, 20, np1},
                            {1.5, 3.0, 1.4, 0.1, 17, np2},
                            {3.0, 4.2, 2.8, 0.2, 8, np3}};
constexpr Band noband[4] = {{0.3, 0.6, 0.3, 0.025, 13, no0},
                            {0.6, 1.5, 0.55, 0.05, 20, no1},
                            {1.5, 3.0, 1.4, 0.1, 17, no2},
                            {3.0, 4.2, 2.8, 0.2, 8, no3}};

// The band tables at t (lo < t <= hi of one band; the caller has checked the whole range).
template <int N>
double band_value(const Band (&bands)[N], double t) {
  for (const Band& b : bands)
    if (t <= b.hi) {
      double v;
      e4intp(t, v, b.step, b.x0, b.v, b.n);
      return v;
    }
  return 0.0;
}

double clamp0(double v) { return v > 0.0 ? v : 0.0; } // also a NaN becomes 0

} // namespace

void sinnel(int kproj, double ekin, double plab, double& sigela) {
  if (ekin > 10.0) {
    rt::write_l(iounit::lunout, " *** Sinnel improperly called", kproj, ekin);
    flabrt("SINNEL", ekin > 20.0 ? "EK > 20 GeV " : "EK > 10 GeV ");
  }
  if (kproj != 1 && kproj != 8) {
    sigela = 0.0;
    flabrt("SINNEL", "??? PROJECTILE");
  }
  if (ekin < 0.06) {
    const double t = ekin;
    const double c = 130.6 * t * t + 94.15 * t - 1.86;
    const double d = 130.0 * t + 0.4223;
    const double ss =
        9424.77796076938 / (c * c + 1206.0 * t) + 3141.592653589793 / (d * d + 1206.0 * t);
    if (kproj == 1) {
      if (t < 0.02) {
        sigela = ss / 3.0;
      } else {
        const double b = plab / (t + paprop.am(1));
        sigela = 10.63 / (b * b) - 29.92 / b + 42.9;
      }
    } else {
      if (t < 0.04) {
        sigela = ss;
      } else {
        const double b = plab / (t + paprop.am(8));
        sigela = 34.1 / (b * b) - 82.2 / b + 82.2;
      }
    }
    return;
  }
  const double* tab = kproj == 1 ? selapp : selanp;
  if (ekin >= eknnel.e[107]) {
    sigela = tab[107];
    return;
  }
  int j = 1;
  while (j < 107 && !(ekin < eknnel.e[j])) ++j; // bounded: a NaN energy ends at the last interval
  const double f = (ekin - eknnel.e[j - 1]) / (eknnel.e[j] - eknnel.e[j - 1]);
  sigela = tab[j - 1] + f * (tab[j] - tab[j - 1]);
}

double sppine(double eke) {
  const double t = eke;
  if (!(t > 0.28)) return 0.0;
  if (t <= 10.0) return clamp0(band_value(ppband, t));
  const double amp = paprop.am(1);
  const double p = std::sqrt(eke * (eke + 2.0 * amp));
  return clamp0(shptot(1, p) - shpela(1, p));
}

double snnine(double eke) {
  const double amp = paprop.am(1), amn = paprop.am(8);
  const double s = 4.0 * amn * amn + 2.0 * amn * eke;
  const double t = (s - 4.0 * amp * amp) * 0.5 / amp;
  if (!(t > 0.28)) return 0.0;
  if (t <= 10.0) return clamp0(band_value(ppband, t));
  const double p = std::sqrt(eke * (eke + 2.0 * amn));
  return clamp0(shntot(8, p) - shnela(8, p));
}

double snpine(double eke) {
  const double t = eke;
  if (!(t > 0.3)) return 0.0;
  if (t <= 4.2) return clamp0(band_value(npband, t));
  const double amn = paprop.am(8);
  const double p = std::sqrt(eke * (eke + 2.0 * amn));
  return clamp0(shptot(8, p) - shpela(8, p));
}

double spnine(double eke) {
  const double amp = paprop.am(1), amn = paprop.am(8);
  const double t = eke * amp / amn;
  if (!(t > 0.3)) return 0.0;
  if (t <= 4.2) return clamp0(band_value(npband, t));
  const double p = std::sqrt(eke * (eke + 2.0 * amp));
  return clamp0(shntot(1, p) - shnela(1, p));
}

double snpidf(double eke) {
  const double t = eke;
  if (!(t > 0.3) || t > 4.2) return 0.0;
  return clamp0(band_value(noband, t) - band_value(npband, t));
}

void sapnpn(int jp, int ktarg, double plab, double& st, double& sela, double& sr, double& scx,
            double& sine, double& san) {
  const double p = plab;
  auto sigx = [](double q) {
    if (q < 0.8) return 20.6 - 14.5 * q;
    if (q < 2.93) return 7.5 / q - 0.39;
    return 18.8 * std::pow(q, -2.01);
  };
  // The pair: 0 no exchange, 1 antiproton-proton, 2 antineutron-neutron.
  int pair;
  if ((ktarg == 1 && jp == 9) || (ktarg == 8 && jp == 2))
    pair = 0;
  else if (jp == 2)
    pair = 1;
  else
    pair = 2;
  double cown = 0.0, coth = 0.0;
  scx = 0.0;
  if (pair == 0) {
    coth = sigx(p);
  } else if (!(pair == 1 && p < 0.0987)) {
    const double m = pair == 1 ? 0.93827231 : 0.93956563;
    const double mx = pair == 1 ? 0.93956563 : 0.93827231;
    const double e = std::sqrt(p * p + m * m);
    const double r = (e * m + m * m - 2.0 * mx * mx) / (e * m - m * m);
    cown = sigx(p);
    scx = (p < 0.8 ? 23.4 - 18.0 * p : sigx(p)) * r;
  }
  const double delta = scx - cown - coth;
  auto fit_tot = [&] { return ktarg == 1 ? shptot(jp, plab) : shntot(jp, plab); };
  auto fit_ela = [&] { return ktarg == 1 ? shpela(jp, plab) : shnela(jp, plab); };
  // Reaction.
  if (p <= 5e-16) {
    sr = 5e29;
  } else {
    const double al = std::log(p);
    const double par = 38.0 * std::pow(p, -0.96) + 38.0 - 0.169 * al * al + delta;
    if (p <= 50.0) {
      sr = par;
    } else if (p < 100.0) {
      const double w = (100.0 - p) / 50.0;
      sr = w * par + (1.0 - w) * (fit_tot() - fit_ela());
    } else {
      sr = fit_tot() - fit_ela();
    }
  }
  // Annihilation and inelastic.
  if (p > 0.778) {
    san = 63.96 * std::pow(p, -0.71) + 0.537;
    sine = clamp0(sr - scx - san);
  } else {
    sine = 0.0;
    san = sr - scx;
  }
  // Total.
  if (p <= 5e-16) {
    st = 5e29;
  } else if (p <= 1.0) {
    st = 53.84 / p + 64.46 + delta;
  } else if (p < 100.0) {
    const double al = std::log(p);
    const double par = 77.2 * std::pow(p, -0.68) + 41.1 + 0.293 * al * al - 1.82 * al + delta;
    if (p > 50.0) {
      const double w = (100.0 - p) / 50.0;
      st = w * par + (1.0 - w) * fit_tot();
    } else {
      st = par;
    }
  } else {
    st = fit_tot();
  }
  sela = clamp0(st - sr);
}

} // namespace voran
