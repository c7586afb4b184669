// Antiproton- and antineutron-nucleus total, elastic and reaction cross sections from 1 MeV to
// 10 PeV on 22 reference nuclei: linear in energy (in log10 of the energy from 100 GeV on) and a
// power law in mass number.
#include <algorithm>
#include <cmath>

#include "hadronic/hadron_nucleus.hpp"
#include "hadronic/hadron_nucleus_tables.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

enum class Q { Tot, Ela, Ine };

constexpr int kNe = 53, kNa = 22;
constexpr double etbana[kNe] = {
    0.001, 0.01,    0.02,  0.03,    0.04,   0.05,   0.06,    0.07,    0.08,    0.09, 0.1,
    0.11,  0.12,    0.13,  0.14,    0.15,   0.16,   0.17,    0.18,    0.19,    0.2,  0.22,
    0.24,  0.26,    0.28,  0.3,     0.35,   0.4,    0.45,    0.5,     0.55,    0.6,  0.7,
    0.8,   0.9,     1,     2,       3,      5,      10,      20,      50,      100,  316.228,
    1000,  3162.28, 10000, 31622.8, 100000, 316228, 1000000, 3162280, 10000000};
// Search values: deuterium and tritium negative, so that the search starts at helium.
constexpr double atbana[kNa] = {-2,     -3,     4.0026, 9.0122, 12.01, 14.007, 15.999, 22.9898,
                                26.982, 32.06,  40.08,  55.85,  63.55, 79.904, 95.94,  112.41,
                                118.71, 137.34, 157.25, 183.85, 207.2, 238.03};
constexpr double alnana[kNa] = {0.6931472, 1.098612, 1.386944, 2.198579, 2.48574,  2.639557,
                                2.772526,  3.135051, 3.29517,  3.467609, 3.690877, 4.02267,
                                4.151827,  4.380826, 4.563723, 4.722153, 4.776684, 4.92246,
                                5.057837,  5.21412,  5.333685, 5.472397};
constexpr int iztban[kNa] = {1,  1,  2,  4,  6,  7,  8,  11, 13, 16, 20,
                             26, 29, 35, 42, 48, 50, 56, 64, 74, 82, 92};
constexpr const char* chtban[kNa] = {"D ", "T ", "He", "Be", "C ", "N ", "O ", "Na",
                                     "Al", "S ", "Ca", "Fe", "Cu", "Br", "Mo", "Cd",
                                     "Sn", "Ba", "Gd", "W ", "Pb", "U "};

double cell(Q q, int j, int n, int ie) {
  const double el = hnxs::kAntiElastic[j][n][ie], re = hnxs::kAntiReaction[j][n][ie];
  return q == Q::Tot ? el + re : q == Q::Ela ? el : re;
}

double antinucleon(Q q, int ip, double eke, double pla, double a) {
  const int j = ip == 2 ? 0 : 1; // antiproton, antineutron
  int ia = kNa - 2;
  for (int i = 2; i < kNa; ++i)
    if (atbana[i] > a) {
      ia = i - 1;
      break;
    }
  if (pla < 0)
    rt::write_l(iounit::lunerr, " *** Sancat: pla, ia, iz el", pla, ia + 1, iztban[ia], chtban[ia]);
  int ie;
  double w2;
  if (eke >= 100) {
    const double l = std::log10(eke);
    ie = std::min(static_cast<int>(2 * (l - 2)) + 42, 51);
    const double lie = 2 + 0.5 * (ie - 42);
    w2 = 2 * (l - lie);
  } else {
    ie = 0;
    while (ie < 41 && etbana[ie + 1] <= eke) ++ie;
    w2 = (eke - etbana[ie]) / (etbana[ie + 1] - etbana[ie]);
  }
  const double w1 = 1 - w2;
  const double s1 = cell(q, j, ia, ie) * w1 + cell(q, j, ia, ie + 1) * w2;
  const double s2 = cell(q, j, ia + 1, ie) * w1 + cell(q, j, ia + 1, ie + 1) * w2;
  if (!(s1 > 0 && s2 > 0)) return 0.0;
  const double x = (std::log(a) - alnana[ia]) / (alnana[ia + 1] - alnana[ia]);
  return s1 * std::pow(s2 / s1, x);
}

} // namespace

double sancat(int ip, double eke, double pla, double /*z*/, double a) {
  return antinucleon(Q::Tot, ip, eke, pla, a);
}
double sancae(int ip, double eke, double pla, double /*z*/, double a) {
  return antinucleon(Q::Ela, ip, eke, pla, a);
}
double sancai(int ip, double eke, double pla, double /*z*/, double a) {
  return antinucleon(Q::Ine, ip, eke, pla, a);
}

} // namespace voran
