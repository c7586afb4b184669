// Pion-nucleus total, elastic and reaction cross sections from measured values on 20 reference
// nuclei: linear in kinetic energy, power law in mass number, a Coulomb-barrier edge at the
// lowest energies, and a logarithmic join in momentum to the general parametrisations between
// 2 and 50 GeV/c.
#include <cmath>

#include "hadronic/hadron_nucleus.hpp"
#include "hadronic/hadron_nucleus_tables.hpp"
#include "records/cmpisg.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

enum class Q { Tot, Ela, Ine };

constexpr int kNe = 45, kNa = 20;
constexpr double etbpia[kNe] = {
    0,    0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1, 0.11, 0.12, 0.13, 0.14,
    0.15, 0.16, 0.17, 0.18, 0.19, 0.2,  0.22, 0.24, 0.26, 0.28, 0.3, 0.35, 0.4,  0.45, 0.5,
    0.55, 0.6,  0.7,  0.8,  0.9,  1,    2,    3,    5,    10,   20,  50,   100,  500,  1000};
constexpr double atbpia[kNa] = {4.0026, 9.0122, 12.01,  14.007, 15.999, 22.9898, 26.982,
                                32.06,  40.08,  55.85,  63.55,  79.904, 95.94,   112.41,
                                118.71, 137.34, 157.25, 183.85, 207.2,  238.03};
constexpr double alnpia[kNa] = {1.386944, 2.198579, 2.48574,  2.639557, 2.772526,
                                3.135051, 3.29517,  3.467609, 3.690877, 4.02267,
                                4.151827, 4.380826, 4.563723, 4.722153, 4.776684,
                                4.92246,  5.057837, 5.21412,  5.333685, 5.472397};
constexpr int iztbpi[kNa] = {2,  4,  6,  7,  8,  11, 13, 16, 20, 26,
                             29, 35, 42, 48, 50, 56, 64, 74, 82, 92};
constexpr const char* chtbpi[kNa] = {"He", "Be", "C ", "N ", "O ", "Na", "Al", "S ", "Ca", "Fe",
                                     "Cu", "Br", "Mo", "Cd", "Sn", "Ba", "Gd", "W ", "Pb", "U "};

// Table value of quantity q for pion index ion (0 PION+, 1 PION-, 2 the mean), nucleus n,
// energy index ie (0-based).
double cell(Q q, int ion, int n, int ie) {
  if (ie == 0) return 0.0;
  if (ion == 2) return 0.5 * (cell(q, 0, n, ie) + cell(q, 1, n, ie));
  const double el = hnxs::kPionElastic[ion][n][ie], re = hnxs::kPionReaction[ion][n][ie];
  return q == Q::Tot ? el + re : q == Q::Ela ? el : re;
}

double current_model(Q q, int ip, double eke, double pla, double z, double a) {
  double wl = 1, wh = 0, h = 0;
  if (pla > 2) {
    double si = 0, zl = 0, sel = 0;
    if (q != Q::Ela) nizl(ip, a, eke, pla, si, zl);
    if (q != Q::Ine) sigelh(ip, z, a, eke, pla, sel, zl);
    h = (q != Q::Ela ? si : 0.0) + (q != Q::Ine ? sel : 0.0);
    if (pla >= 50) return h;
    wl = (3.91202300542815 - std::log(pla)) / 3.218875824868205;
    wh = 1 - wl;
  }
  const int charge = paprop.ichrge(ip);
  const int ion = charge > 0 ? 0 : charge < 0 ? 1 : 2;
  int ia = 0; // 0-based index of the lower nucleus of the pair
  if (a >= atbpia[kNa - 1]) {
    ia = kNa - 2;
  } else {
    for (int i = 1; i < kNa; ++i)
      if (atbpia[i] > a) {
        ia = i - 1;
        break;
      }
  }
  if (pla < 0)
    rt::write_l(iounit::lunerr, " *** Spitnw: pla, ia, iz el", pla, ia + 1, iztbpi[ia], chtbpi[ia]);
  int le = 0;
  if (eke > etbpia[kNe - 1]) {
    le = kNe - 2;
  } else {
    while (le + 1 < kNe && etbpia[le + 1] <= eke) ++le;
  }
  const double b = 0.0014399651731164017 * z / (std::cbrt(a) * 1.12) * charge;
  // Working copies of the first two grid points of both nuclei: the barrier moves the lower
  // edge of the first interval for this call only.
  double e_lo = etbpia[le], e_hi = etbpia[le + 1];
  bool replaced = false;
  if (le == 0 && charge != 0) e_lo = b;
  if (le == 1 && charge > 0 && b >= 2.0 / 3.0 * etbpia[1]) {
    e_lo = b;
    replaced = true;
  }
  if (le == 0 && e_lo >= eke) return 0.0;
  if (replaced && eke <= b) return 0.0;
  const double w2 = (eke - e_lo) / (e_hi - e_lo), w1 = 1 - w2;
  double s[2];
  for (int k = 0; k < 2; ++k) {
    const double lo = replaced ? 0.0 : cell(q, ion, ia + k, le);
    s[k] = lo * w1 + cell(q, ion, ia + k, le + 1) * w2;
  }
  const double x = (std::log(a) - alnpia[ia]) / (alnpia[ia + 1] - alnpia[ia]);
  double r = 0.0;
  if (s[0] > 0 && s[1] > 0) r = s[0] * std::pow(s[1] / s[0], x);
  return r * wl + wh * h;
}

// ---- Older model: 16 nuclei on two energy grids ---------------------------------------------
constexpr int kNold = 16;
constexpr double kOldGrid1[42] = {0,    0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1,  0.11, 0.12, 0.13,
                                  0.14, 0.15, 0.16, 0.17, 0.18, 0.19, 0.2,  0.22, 0.24, 0.26, 0.28,
                                  0.3,  0.35, 0.4,  0.45, 0.5,  0.55, 0.6,  0.7,  0.8,  0.9,  1,
                                  2,    3,    5,    10,   20,   50,   100,  500,  1000};
constexpr double kOldGrid2[34] = {0,    0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1,  0.12,
                                  0.14, 0.16, 0.18, 0.2,  0.22, 0.25, 0.3,  0.35, 0.4,
                                  0.45, 0.5,  0.6,  0.7,  0.8,  0.9,  1,    2,    3,
                                  5,    10,   20,   50,   100,  500,  1000};
constexpr double kOldA[kNold] = {4.0026, 9.0122, 12.01, 14.007, 15.999, 22.9898, 26.982, 40.08,
                                 55.85,  63.55,  95.94, 112.41, 118.71, 183.85,  207.2,  238.03};

double old_cell(Q q, int ion, int n, int ie) {
  if (ion == 2) return 0.5 * (old_cell(q, 0, n, ie) + old_cell(q, 1, n, ie));
  const double t = hnxs::kOldPionTotal[ion][n][ie], in = hnxs::kOldPionInelastic[ion][n][ie];
  return q == Q::Tot ? t : q == Q::Ela ? t - in : in;
}

double older_model(Q q, int ip, double eke, double pla, double z, double a) {
  double wl = 1, wh = 0, h = 0;
  if (pla > 2) {
    double si = 0, zl = 0, sel = 0;
    if (q != Q::Ela) nizl(ip, a, eke, pla, si, zl);
    if (q != Q::Ine) sigelh(ip, z, a, eke, pla, sel, zl);
    h = (q != Q::Ela ? si : 0.0) + (q != Q::Ine ? sel : 0.0);
    if (pla >= 50) return h;
    wl = (3.91202300542815 - std::log(pla)) / 3.218875824868205;
    wh = 1 - wl;
  }
  const int charge = paprop.ichrge(ip);
  const int ion = charge > 0 ? 0 : charge < 0 ? 1 : 2;
  int ia = kNold - 2;
  for (int i = 1; i < kNold; ++i)
    if (kOldA[i] > a) {
      ia = i - 1;
      break;
    }
  const double b = 0.0014399651731164017 * z / (std::cbrt(a) * 1.12) * charge;
  double s[2];
  for (int k = 0; k < 2; ++k) {
    const int n = ia + k;
    const double* grid = n < 4 ? kOldGrid1 : kOldGrid2;
    const int np = n < 4 ? 42 : 34;
    int le = 0;
    if (eke > grid[np - 1]) {
      le = np - 2;
    } else {
      while (le + 1 < np && grid[le + 1] <= eke) ++le;
    }
    // The working slot of the grid holds the barrier for this call.
    const double e_lo = (le == 0 && charge != 0) ? b : grid[le];
    if (le == 0 && e_lo >= eke) return 0.0;
    const double w2 = (eke - e_lo) / (grid[le + 1] - e_lo);
    s[k] = old_cell(q, ion, n, le) * (1 - w2) + old_cell(q, ion, n, le + 1) * w2;
  }
  const double x =
      (std::log(a) - std::log(kOldA[ia])) / (std::log(kOldA[ia + 1]) - std::log(kOldA[ia]));
  double r = 0.0;
  if (s[0] > 0 && s[1] > 0) r = s[0] * std::pow(s[1] / s[0], x);
  return r * wl + wh * h;
}

} // namespace

double spitld(int ip, double eke, double pla, double z, double a) {
  return older_model(Q::Tot, ip, eke, pla, z, a);
}
double spield(int ip, double eke, double pla, double z, double a) {
  return older_model(Q::Ela, ip, eke, pla, z, a);
}
double spiild(int ip, double eke, double pla, double z, double a) {
  return older_model(Q::Ine, ip, eke, pla, z, a);
}

double spitnw(int ip, double eke, double pla, double z, double a) {
  return current_model(Q::Tot, ip, eke, pla, z, a);
}
double spienw(int ip, double eke, double pla, double z, double a) {
  return current_model(Q::Ela, ip, eke, pla, z, a);
}
double spiinw(int ip, double eke, double pla, double z, double a) {
  return current_model(Q::Ine, ip, eke, pla, z, a);
}

// The switch lnwspi (true at load) selects the current model.
double spiatt(int ip, double eke, double pla, double z, double a) {
  return cmpisg.lnwspi ? spitnw(ip, eke, pla, z, a) : spitld(ip, eke, pla, z, a);
}
double spiael(int ip, double eke, double pla, double z, double a) {
  return cmpisg.lnwspi ? spienw(ip, eke, pla, z, a) : spield(ip, eke, pla, z, a);
}
double spiain(int ip, double eke, double pla, double z, double a) {
  return cmpisg.lnwspi ? spiinw(ip, eke, pla, z, a) : spiild(ip, eke, pla, z, a);
}

} // namespace voran
