// Pion-nucleon tables, read from "sigmapi.bin" at start-up: the momentum grid (21 linear points,
// then a logarithmic part up to point 68), the ten elastic and charge-exchange channels with
// their angular tables (dsigma/dOmega and its cumulative integral at 1 - cos theta = 0, 0.1, ..,
// 2), the near-isotropic and forward-peak parts, the inelastic cross sections of the six
// pion-nucleon pairs, thresholds, the isospin weights of the Delta(1232) and the index maps.
// The maps and weights hold their built-in values until the file replaces them.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

inline constexpr int npirta = 68; // points of the momentum grid
inline constexpr int npirln = 21; // last point of the linear part
inline constexpr int npirlg = 47; // intervals of the logarithmic part
inline constexpr int npisis = 41; // last point at which the near-isotropic part is used
inline constexpr int npisex = 42; // first point beyond it
inline constexpr int npirea = 10; // channels
inline constexpr int npiimn = 14; // first point of the inelastic table
inline constexpr int npiirc = 6;  // pairs of the inelastic table
inline constexpr double pirsmx = 1.2;
inline constexpr double delwll = 0.035;
// Thresholds of single-pion production (kinetic energy, GeV) by nucleon pair and final state.
inline constexpr double tpppip = 0.292300474999261;
inline constexpr double tpppi0 = 0.27966140397498;
inline constexpr double tppdep = 0.287520039338373;
inline constexpr double tpnpip = 0.292092020411614;
inline constexpr double tpnpi0 = 0.279462243848891;
inline constexpr double tpnde0 = 0.274699264355169;
inline constexpr double tnppip = 0.292494641748525;
inline constexpr double tnppi0 = 0.279847456228455;
inline constexpr double tnpde0 = 0.275077911416144;
inline constexpr double tnnpim = 0.286728401466252;
inline constexpr double tnnpi0 = 0.279648039999871;
inline constexpr double tnndem = 0.281954546115298;

struct Cmpisg {
  using Grid = rt::FArray<double, rt::Dim{21, 68}, rt::Dim{1, 10}>;
  using Ang = rt::FArray<double, rt::Dim{0, 20}, rt::Dim{1, 68}, rt::Dim{1, 10}>;
  double pmnpis = 0, pmmpis = 0, pispis = 0, pexpis = 0, pmxpis = 0;
  double dppisg = 0, rtpisg = 0;
  double amnpis = 0, ammpis = 0, aispis = 0, aexpis = 0, amxpis = 0;
  double arpisg = 0;
  Grid bpislo{};                               // slope of the forward peak (GeV/c)^-2
  Grid cpislo{};                               // its curvature (GeV/c)^-4
  rt::FArray<double, rt::Dim{1, 10}> ppithr{}; // threshold momentum per channel
  Grid spislo{};                               // forward-peak cross section above point 40
  rt::FArray<double, rt::Dim{1, 10}> apithr{}; // their logarithms
  rt::FArray<double, rt::Dim{14, 68}, rt::Dim{1, 6}> sgpiin{}; // inelastic per pair
  rt::FArray<double, rt::Dim{1, 5}, rt::Dim{1, 2}> rhpicr{};   // cascade work table
  Ang sgpicu{};                                                // cumulative angular integral
  rt::FArray<double, rt::Dim{1, 10}> sgrtrs{};                 // carried by the file
  Ang sgpidf{};                                                // dsigma/dOmega, mb/sr
  rt::FArray<double, rt::Dim{1, 10}> brrein{}; // Delta(1232) formation weight per channel
  rt::FArray<double, rt::Dim{1, 68}, rt::Dim{1, 10}> sgpiis{}; // near-isotropic part
  rt::FArray<double, rt::Dim{1, 10}> brreou{};                 // Delta(1232) decay weight
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}, rt::Dim{-1, 2}> brd3ou{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{-1, 2}> brdeou{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}, rt::Dim{1, 4}> sgabsr{};
  double prrsdl = 0;                                                     // hand-over random number
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}, rt::Dim{3, 5}> ipirea{}; // channel by kind
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{3, 5}> ipiine{};  // sgpiin row by nucleon, pion
  int npirvr = 1;                                          // version of the angular model
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 10}> kpiire{}; // initial state of each channel
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 10}> kpiore{}; // final state
  rt::FArray<int, rt::Dim{1, 5}> jstokp{};                 // code of each short index
  rt::FArray<int, rt::Dim{1, 23}> kptojs{};                // short index of codes 1..23
  rt::FArray<int, rt::Dim{3, 5}> ittrrs{};
  bool lnwost = true, lnwykw = true, lnwspi = true;
  bool ldlres = false;

  Cmpisg() { set_initial(); }
  // The built-in values of the maps and weights (also used by tests to reset the record).
  void set_initial() {
    constexpr int kp[5] = {1, 8, 13, 14, 23};
    for (int j = 1; j <= 5; ++j) jstokp(j) = kp[j - 1];
    for (int i = 1; i <= 23; ++i) kptojs(i) = 0;
    kptojs(1) = 1;
    kptojs(8) = 2;
    kptojs(13) = 3;
    kptojs(14) = 4;
    kptojs(23) = 5;
    ittrrs(3) = 1;
    ittrrs(4) = 8;
    ittrrs(5) = 1;
    // (elastic, charge exchange) for pi+ p, pi+ n, pi- p, pi- n, pi0 p, pi0 n
    constexpr int rea[3][2][2] = {{{1, 0}, {7, 8}}, {{2, 3}, {6, 0}}, {{4, 5}, {9, 10}}};
    constexpr int ine[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    for (int pi = 3; pi <= 5; ++pi)
      for (int n = 1; n <= 2; ++n) {
        ipirea(1, n, pi) = rea[pi - 3][n - 1][0];
        ipirea(2, n, pi) = rea[pi - 3][n - 1][1];
        ipiine(n, pi) = ine[pi - 3][n - 1];
      }
    constexpr int ini[10][2] = {{13, 1}, {14, 1}, {14, 1}, {23, 1}, {23, 1},
                                {14, 8}, {13, 8}, {13, 8}, {23, 8}, {23, 8}};
    constexpr int fin[10][2] = {{13, 1}, {14, 1}, {23, 8}, {23, 1}, {13, 8},
                                {14, 8}, {13, 8}, {23, 1}, {23, 8}, {14, 1}};
    for (int i = 1; i <= 10; ++i)
      for (int k = 1; k <= 2; ++k) {
        kpiire(k, i) = ini[i - 1][k - 1];
        kpiore(k, i) = fin[i - 1][k - 1];
      }
    constexpr double t = 1.0 / 3.0, d = 2.0 / 3.0;
    constexpr double rin[10] = {1, t, t, d, d, 1, t, t, d, d};
    constexpr double rou[10] = {1, t, d, d, t, 1, t, d, d, t};
    for (int i = 1; i <= 10; ++i) {
      brrein(i) = rin[i - 1];
      brreou(i) = rou[i - 1];
    }
    constexpr double p[4] = {0.75, 0.5, 0.25, 0.0};
    for (int c = -1; c <= 2; ++c) {
      brdeou(1, c) = p[c + 1];
      brdeou(2, c) = p[2 - c];
    }
    constexpr double b3[16] = {0.125,
                               0.3125,
                               0.3125,
                               0,
                               0.125,
                               0.2708333333,
                               0.2708333333,
                               0.08333333333,
                               0.08333333333,
                               0.2708333333,
                               0.2708333333,
                               0.125,
                               0,
                               0.3125,
                               0.3125,
                               0.125};
    for (int k = 0; k < 16; ++k) brd3ou.data()[k] = b3[k];
    for (int n = 1; n <= 2; ++n) {
      constexpr double r[5] = {0.5, 0.5, 1, 1, 1};
      for (int k = 1; k <= 5; ++k) rhpicr(k, n) = r[k - 1];
    }
    prrsdl = 0;
  }
  // Absorption channels: the s-wave two-nucleon shares (sgabsw) and the three-nucleon shares
  // (sg3brs) are the second and the last two planes of sgabsr.
  double& sgabsw(int j, int m) { return sgabsr(j, m, 2); }
  double& sg3brs(int j, int m, int n) { return sgabsr(j, m, 2 + n); }
};
inline Cmpisg cmpisg;

// Names of the ten pion-nucleon channels.
struct Chpisg {
  rt::FArray<rt::FixedString<8>, rt::Dim{1, 10}> chpire;
  Chpisg() {
    constexpr const char* n[10] = {"PI+PPI+P", "PI-PPI-P", "PI-PPI0N", "PI0PPI0P", "PI0PPI+N",
                                   "PI-NPI-N", "PI+NPI+N", "PI+NPI0P", "PI0NPI0N", "PI0NPI-P"};
    for (int i = 1; i <= 10; ++i) chpire(i) = n[i - 1];
  }
};
inline Chpisg chpisg;

} // namespace voran
