// Photon-nucleon and photon-nucleus absorption cross sections above the giant-dipole region.
#include "photonuclear/photoabsorption.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/interpolation.hpp"
#include "records/cmphnu.hpp"
#include "records/isotop.hpp"

namespace voran {
namespace {

// Photon-proton and photon-neutron total cross sections (microbarn) on the energy grid
// 0.155 * 1.039^i GeV, i = 0..95.
constexpr std::array<double, 96> sgphpr{
    7.4246, 21.185, 34.636, 48.239, 62.1,   76.31,  92.652, 110,    129.52, 151.28, 180.98, 232.99,
    287.16, 343.39, 402.27, 440.17, 465.77, 490.38, 508.24, 525.53, 503.73, 479.23, 443.32, 405.16,
    364.93, 320.76, 265.86, 236.7,  223.96, 208.03, 192.05, 178.03, 177.33, 183.37, 190.23, 199.05,
    213.43, 223.33, 232.76, 240.3,  263.66, 277.31, 273.62, 256.44, 234.46, 212.86, 210.97, 205.47,
    204.17, 204.39, 212.9,  213.1,  191.64, 175.68, 165.96, 153.05, 147.37, 148.98, 148.1,  150.69,
    149.94, 147.71, 146.71, 146.73, 143.23, 141.9,  141.92, 141.58, 141.17, 140.42, 139.91, 138.37,
    137.58, 137.11, 136.09, 135.75, 134.58, 134.3,  133.78, 132.78, 132.57, 131.52, 130.88, 130.42,
    129.85, 129.38, 128.87, 128.38, 127.86, 127.34, 126.83, 126.33, 125.84, 125.36, 124.89, 124.42};
constexpr std::array<double, 96> sgphne{
    5.4657, 15.596, 25.497, 35.511, 45.715, 56.177, 68.207, 80.977, 95.345, 111.37, 133.23, 171.51,
    211.4,  252.79, 295.94, 332.53, 365.65, 396.96, 418.07, 439.42, 448.64, 457.13, 419.07, 377.2,
    351.8,  327.67, 307.85, 289.14, 269.63, 233.53, 221.51, 225.59, 192.69, 166.73, 175.96, 204.19,
    207.15, 208.63, 219.68, 227.48, 237.01, 218.18, 244.53, 211.62, 200.27, 186.73, 172.57, 163.42,
    142.15, 152.58, 147.81, 147.87, 148.01, 146.17, 144.02, 139.04, 138.41, 133.78, 133.04, 132,
    132.76, 132.51, 133.67, 132.66, 134.16, 133.39, 132.25, 131.96, 131.6,  130.49, 129.74, 128.89,
    128.01, 127.2,  126.52, 126.03, 125.74, 125.61, 125.51, 125.34, 124.91, 124.31, 123.65, 123.01,
    122.49, 122.01, 121.57, 121.16, 120.75, 120.34, 119.93, 119.54, 119.15, 118.77, 118.39, 118.03};

constexpr double kLnGridStart = -1.86433016206289;  // ln 0.155
constexpr double kLnGridStep = 0.03825871211709027; // ln 1.039

// A grid of runs (first, last, step), in order.
struct Run {
  double first, last, step;
};
template <std::size_t N, std::size_t R>
constexpr std::array<double, N> grid(const Run (&runs)[R]) {
  std::array<double, N> g{};
  std::size_t k = 0;
  for (const Run& r : runs)
    for (double e = r.first; e <= r.last + 0.5 * r.step && k < N; e += r.step) g[k++] = e;
  return g;
}

// Nucleon cross sections above the Delta region (MeV, mb), proton and neutron.
constexpr Run kProtonRuns[] = {{465, 465, 1},          {480, 480, 1},       {490, 740, 10},
                               {760, 1000, 20},        {1050, 1400, 50},    {1600, 2200, 200},
                               {2500, 5000, 500},      {6000, 20000, 1000}, {25000, 100000, 5000},
                               {110000, 200000, 10000}};
constexpr Run kNeutronRuns[] = {
    {465, 465, 1},        {480, 480, 1},         {490, 740, 10},
    {760, 1200, 20},      {1600, 6000, 400},     {6500, 10000, 500},
    {11000, 20000, 1000}, {25000, 100000, 5000}, {110000, 200000, 10000}};
constexpr std::array<double, 100> enhip1 = grid<100>(kProtonRuns);
constexpr std::array<double, 107> enhin = grid<107>(kNeutronRuns);
static_assert(enhip1[99] == 200000 && enhin[106] == 200000 && enhip1[98] == 190000 &&
              enhin[50] == 1200 && enhin[51] == 1600);

constexpr std::array<double, 100> sighp1{
    0,       0.0011,  0.0028,  0.0055,  0.0092,  0.0144,  0.021,   0.0291,  0.0389,  0.0503,
    0.0633,  0.0773,  0.0918,  0.10775, 0.1248,  0.1425,  0.1605,  0.1783,  0.1958,  0.2127,
    0.2282,  0.2422,  0.2542,  0.2637,  0.2707,  0.2752,  0.2772,  0.2769,  0.2729,  0.2668,
    0.2584,  0.2482,  0.2364,  0.225,   0.215,   0.208,   0.205,   0.206,   0.2098,  0.2173,
    0.23,    0.24,    0.238,   0.218,   0.19,    0.18,    0.17,    0.165,   0.16,    0.1485,
    0.1425,  0.14,    0.137,   0.134,   0.131,   0.129,   0.127,   0.126,   0.125,   0.1236,
    0.1224,  0.1214,  0.12053, 0.11987, 0.1192,  0.11861, 0.1181,  0.1175,  0.117,   0.1165,
    0.1162,  0.116,   0.1158,  0.1157,  0.11562, 0.11559, 0.11558, 0.11559, 0.1156,  0.11561,
    0.11564, 0.11567, 0.1157,  0.11571, 0.11576, 0.1158,  0.11582, 0.11585, 0.11589, 0.11592,
    0.11599, 0.11611, 0.1162,  0.1163,  0.1164,  0.1165,  0.1167,  0.117,   0.1171,  0.1173};
constexpr std::array<double, 107> sighin{
    0,       0.0011,  0.0028,  0.0055,  0.0092,  0.0144,  0.021,   0.0291,  0.0389,  0.0503,
    0.0633,  0.0773,  0.0918,  0.10775, 0.1228,  0.1373,  0.1513,  0.1648,  0.1773,  0.1891,
    0.2005,  0.2108,  0.2202,  0.2286,  0.2346,  0.2366,  0.234,   0.2281,  0.213,   0.2025,
    0.193,   0.184,   0.177,   0.171,   0.166,   0.1615,  0.158,   0.155,   0.1525,  0.1505,
    0.1488,  0.1473,  0.146,   0.1449,  0.1438,  0.1429,  0.142,   0.1414,  0.1408,  0.1404,
    0.14,    0.132,   0.128,   0.1255,  0.1235,  0.122,   0.1207,  0.1197,  0.1188,  0.11808,
    0.11738, 0.1167,  0.11603, 0.1152,  0.1144,  0.1138,  0.11327, 0.11277, 0.1123,  0.11185,
    0.1115,  0.1108,  0.11033, 0.1099,  0.10955, 0.10925, 0.109,   0.1088,  0.10862, 0.10847,
    0.10834, 0.10827, 0.10824, 0.10823, 0.10824, 0.10825, 0.10826, 0.10828, 0.10831, 0.10834,
    0.10835, 0.1084,  0.10843, 0.10845, 0.10848, 0.10852, 0.10855, 0.10861, 0.10872, 0.10881,
    0.1089,  0.109,   0.10909, 0.10928, 0.10956, 0.10965, 0.10984};

// Delta-resonance cross section per nucleon (MeV, mb).
constexpr Run kDeltaRuns[] = {{465, 465, 1}, {480, 480, 1}, {490, 720, 10}};
constexpr std::array<double, 56> edel = [] {
  constexpr std::array<double, 30> low{87.25, 100,   112.8, 125.5, 138.3, 151,   163.8, 176.5,
                                       189.3, 202,   214.8, 227.6, 240.3, 253.1, 265.8, 278.6,
                                       291.3, 304.1, 316.8, 329.6, 342.4, 355.1, 367.9, 380.6,
                                       393.4, 406.1, 418.9, 431.6, 444.4, 457.1};
  constexpr std::array<double, 26> high = grid<26>(kDeltaRuns);
  std::array<double, 56> e{};
  for (std::size_t i = 0; i < 30; ++i) e[i] = low[i];
  for (std::size_t i = 0; i < 26; ++i) e[30 + i] = high[i];
  return e;
}();
static_assert(edel[30] == 465 && edel[55] == 720);
constexpr std::array<double, 56> sigdel{
    0,       0.001998, 0.007313, 0.01235,  0.02156,  0.0321, 0.04293, 0.06412, 0.08796, 0.1139,
    0.1426,  0.1745,   0.2097,   0.248,    0.2818,   0.3105, 0.3327,  0.3496,  0.3589,  0.3636,
    0.3633,  0.3598,   0.3535,   0.3443,   0.3323,   0.3186, 0.3039,  0.2894,  0.2749,  0.2605,
    0.2515,  0.2345,   0.2233,   0.2121,   0.2009,   0.1898, 0.1788,  0.1677,  0.1566,  0.1457,
    0.1348,  0.1238,   0.113,    0.1022,   0.09177,  0.0814, 0.07113, 0.06125, 0.05176, 0.04287,
    0.03428, 0.02588,  0.01768,  0.009771, 0.002362, 0};

constexpr double kProtonMass = 0.93827231;  // GeV
constexpr double kNeutronMass = 0.93956563; // GeV
constexpr double kHighEnd = 200000;         // MeV, last point of the nucleon tables

// Intermediate fit of the photon-nucleon cross section (microbarn), with the neutron's
// reduction for ip = 2.
double intermediate_fit(double eg, double ln, int ip) {
  double s2 = 147.0 - 17.0 * ln + 2.2 * ln * ln;
  if (ip == 2) s2 -= std::max(0.0, 31.9 / std::sqrt(eg) - 4.7);
  return s2;
}

// High-energy fit (microbarn): a ln^2 s rise plus a falling Regge term.
double high_energy_fit(double eg, int ip) {
  const double m = ip == 1 ? kProtonMass : kNeutronMass;
  const double esse = m * m + 2.0 * m * eg;
  const double l = std::log(esse / 28.9444);
  return 0.00308 * (35450.0 + 308.0 * l * l) + 32.0 * std::pow(1.0 / esse, 0.458) +
         0.0 * std::pow(1.0 / esse, 0.545);
}

} // namespace

double sggmpn(double eg, int ip) {
  if (eg <= 0.155) return 0.0;
  const double ln = std::log(eg);
  if (eg < 4.5) {
    const double x = (ln - kLnGridStart) / kLnGridStep;
    const int i = static_cast<int>(x);
    const double f = x - i;
    const std::array<double, 96>& t = ip == 1 ? sgphpr : sgphne;
    const double tab = (1.0 - f) * t[i] + f * t[i + 1];
    if (eg <= 3.5) return tab;
    const double w = 4.5 - eg;
    return w * tab + (1.0 - w) * intermediate_fit(eg, ln, ip);
  }
  if (eg < 75.0) {
    const double s2 = intermediate_fit(eg, ln, ip);
    if (eg <= 45.0) return s2;
    const double w = (75.0 - eg) / 30.0;
    return w * s2 + (1.0 - w) * high_energy_fit(eg, ip);
  }
  return high_energy_fit(eg, ip);
}

double sganuc(double eg, double atar, double ztar, bool lshdwn) {
  const double sigma = ztar * sggmpn(eg, 1) + (atar - ztar) * sggmpn(eg, 2);
  if (!lshdwn) return sigma;
  cmphnu.sgphub = sigma;
  // Mean absorption thickness of the nucleus for the hadronic component of the photon.
  const double x = 0.00282 * std::cbrt(atar) * sigma / atar;
  double c;
  if (x > 0.001)
    c = 3.0 * (0.5 * x * x - 1.0 + std::exp(-x) * (1.0 + x)) / (x * x * x);
  else
    c = 1.0 - 0.375 * x * (1.0 - (4.0 / 15.0) * x * (1.0 - (5.0 / 24.0) * x));
  return sigma * (c * cmphnu.fr1phn + cmphnu.fr2phn);
}

double shadow(double an, double en) {
  return std::pow(an, 0.068 * (std::exp((2.0e-6 * an - 6.6e-4) * en) - 1.0));
}

double gamhig(double egam, int numa, int numz) {
  const double e = egam;
  if (numz <= 1 && numa <= 1) return 0.001 * sggmpn(0.001 * e, 2 - numz);
  double hip, hin;
  if (e < kHighEnd) {
    hip = yinter(e, enhip1.data(), sighp1.data(), 100);
    hin = yinter(e, enhin.data(), sighin.data(), 107);
  } else {
    hip = 0.1173 * std::sqrt(std::log(2.0 * e / kProtonMass + kProtonMass) /
                             std::log(2.0 * kHighEnd / kProtonMass + kProtonMass));
    hin = 0.9364 * hip;
  }
  const auto nucleus = [&](int a) { return ((a - numz) * hin + numz * hip) * shadow(a, e); };
  if (numa != 0) return nucleus(numa);
  const Isotop& t = isotop;
  double sum = 0.0;
  for (int is = t.isondx(1, numz); is <= t.isondx(2, numz); ++is)
    sum += t.abuiso(is) * nucleus(t.isomnm(is));
  return sum;
}

double gdelta(double egam, int numa, int numz) {
  const double delnor = yinter(egam, edel.data(), sigdel.data(), 56);
  if (numa != 0) return numa * delnor;
  const Isotop& t = isotop;
  double sum = 0.0;
  for (int is = t.isondx(1, numz); is <= t.isondx(2, numz); ++is)
    sum += t.isomnm(is) * delnor * t.abuiso(is);
  return sum;
}

} // namespace voran
