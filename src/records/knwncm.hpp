// The built-in table of known compounds (knwncm, knwnch): twelve common compounds that a deck
// may name without a MATERIAL and a COMPOUND card, and for which the stopping-power set-up
// holds measured mean excitation energies and density-effect parameters. Entry 13 is an empty
// slot (density 0) that no material can match.
//
// A column of afknwc holds atom fractions when its first entry is positive, mass fractions with
// a minus sign when it is negative; mass-fraction columns are turned into normalised atom
// fractions in place the first time they are used.
#pragma once
#include <array>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

namespace kwcini {
inline constexpr int nkwc = 13;   // table entries, the last one empty
inline constexpr int mxelkw = 13; // element slots per entry

struct Entry {
  std::string_view name;
  int nel;
  std::array<int, mxelkw> z;
  std::array<double, mxelkw> frac;
  double wa;  // mean atomic weight per atom, g/mol
  double rho; // density, g/cm3 (a gas at 1 atm)
  double gas; // gas pressure of the compound material, atm (0: condensed)
};

inline constexpr std::array<Entry, nkwc> table{{
    {"WATER", 2, {1, 8}, {2.0 / 3.0, 1.0 / 3.0}, 6.005095, 1.0, 0},
    {"POLYSTYR", 2, {1, 6}, {0.5, 0.5}, 6.50932, 1.06, 0},
    {"PLASCINT", 2, {1, 6}, {0.52538, 0.47462}, 6.23007, 1.032, 0},
    {"PMMA", 3, {1, 6, 8}, {0.5333333333333, 0.3333333333333, 0.1333333333333}, 6.674388, 1.19, 0},
    {"BONECOMP",
     8,
     {1, 6, 7, 8, 12, 15, 16, 20},
     {-0.063984, -0.278, -0.027, -0.410016, -0.002, -0.07, -0.002, -0.147},
     8.315804,
     1.85,
     0},
    {"BONECORT",
     9,
     {1, 6, 7, 8, 12, 15, 16, 20, 30},
     {-0.047234, -0.14433, -0.04199, -0.446096, -0.0022, -0.10497, -0.00315, -0.20993, -0.0001},
     10.14448,
     1.85,
     0},
    {"MUSCLESK",
     13,
     {1, 6, 7, 8, 11, 12, 15, 16, 17, 19, 20, 26, 30},
     {-0.100637, -0.10783, -0.02768, -0.754773, -0.00075, -0.00019, -0.0018, -0.00241, -0.00079,
      -0.00302, -0.00003, -0.00004, -0.00005},
     6.319168,
     1.04,
     0},
    {"MUSCLEST",
     9,
     {1, 6, 7, 8, 11, 12, 15, 16, 19},
     {-0.101997, -0.123, -0.035, -0.729003, -0.0008, -0.0002, -0.002, -0.005, -0.003},
     6.256346,
     1.04,
     0},
    {"ADTISSUE",
     13,
     {1, 6, 7, 8, 11, 12, 15, 16, 17, 19, 20, 26, 30},
     {-0.119477, -0.63724, -0.00797, -0.232333, -0.0005, -0.00002, -0.00016, -0.00073, -0.00119,
      -0.00032, -0.00002, -0.00002, -0.00002},
     5.354025,
     0.92,
     0},
    {"KAPTON",
     4,
     {1, 6, 7, 8},
     {10.0 / 39.0, 22.0 / 39.0, 2.0 / 39.0, 5.0 / 39.0},
     9.80321,
     1.42,
     0},
    {"POLYETHY", 2, {1, 6}, {2.0 / 3.0, 1.0 / 3.0}, 4.675527, 0.94, 0},
    {"AIR",
     4,
     {6, 7, 8, 18},
     {-0.000124000124, -0.7552677552678, -0.2317812317812, -0.012827012827},
     14.54754,
     0.00120479,
     1},
    {"not-defi", 0, {}, {}, 0, 0, 0},
}};
} // namespace kwcini

struct Knwncm {
  static constexpr rt::Dim el{1, kwcini::mxelkw};
  static constexpr rt::Dim kw{1, kwcini::nkwc};

  rt::FArray<double, el, kw> afknwc{};         // fraction of element slot ie in compound k
  rt::FArray<double, kw> waknwc{};             // mean atomic weight per atom, g/mol
  rt::FArray<double, kw> rhknwc{};             // density, g/cm3 (gases at 1 atm)
  rt::FArray<double, kw> gsknwc{};             // gas pressure of the compound material, atm
  rt::FArray<double, rt::Dim{1, 7}> cmpztm{};  // scratch of the low-energy stopping powers
  rt::FArray<double, rt::Dim{1, 12}> zigltm{}; // second scratch block of the same routine
  rt::FArray<int, el, kw> izknwc{};            // atomic number of element slot ie of compound k
  rt::FArray<int, kw> neknwc{};                // number of elements of compound k
  rt::FArray<bool, kw> lmtkwc{};               // metal flag of compound k
  bool lknwcm = true;                          // use the known-compound stopping data

  Knwncm() {
    for (int k = 1; k <= kwcini::nkwc; ++k) {
      const auto& e = kwcini::table[k - 1];
      neknwc(k) = e.nel;
      for (int i = 1; i <= e.nel; ++i) {
        izknwc(i, k) = e.z[i - 1];
        afknwc(i, k) = e.frac[i - 1];
      }
      waknwc(k) = e.wa;
      rhknwc(k) = e.rho;
      gsknwc(k) = e.gas;
    }
  }
};
inline Knwncm knwncm;

struct Knwnch {
  rt::FArray<rt::FixedString<8>, rt::Dim{1, kwcini::nkwc}> kwcnam; // names of the compounds
  Knwnch() {
    for (int k = 1; k <= kwcini::nkwc; ++k) kwcnam(k) = kwcini::table[k - 1].name;
  }
};
inline Knwnch knwnch;

} // namespace voran
