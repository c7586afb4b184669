// The records of the low-energy resonance model: its particle table (abltis, names in namsdc)
// and decay channels (spltcm), the reaction tables (reac, redver), the momentum-transfer
// invariants and actual widths of the last final state (hadflg), and the momentum-transfer
// slopes by resonance mass (slhdcm).  The model's particle index runs over -6..120 and equals
// the hadron-table index for -6..94.
#pragma once
#include <array>

#include "records/part.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Abltis {
  static constexpr rt::Dim kIdx{-6, mxpabl};
  rt::FArray<double, kIdx> am{}; // mass, GeV
  rt::FArray<double, kIdx> ga{}; // width, GeV
  rt::FArray<int, kIdx> ich{};   // charge
  rt::FArray<int, kIdx> ibar{};  // baryon number
  rt::FArray<int, kIdx> k1{};    // first decay channel in spltcm
  rt::FArray<int, kIdx> k2{};    // last decay channel in spltcm
};
inline Abltis abltis;

struct Spltcm {
  // the up to three products of each decay channel (third 0 for a two-body decay)
  rt::FArray<int, rt::Dim{-6, 1170}, rt::Dim{1, 3}> nzk{};
};
inline Spltcm spltcm;

struct Namsdc {
  rt::FArray<rt::FixedString<8>, Abltis::kIdx> aname{}; // particle names of the model
};
inline Namsdc namsdc;

// Reactions 1..16 own grid points ieii(ire)+1 .. ieii(ire+1) and channels ikii(ire)+1 ..
// ikii(ire+1); the first channel of each reaction is its elastic one.
struct Reac {
  static constexpr int mxgrid = 296;              // grid points of all reactions
  static constexpr int mxchan = 268;              // channels of all reactions
  rt::FArray<double, rt::Dim{1, mxgrid}> umo{};   // centre-of-mass energy of each point, GeV
  rt::FArray<double, rt::Dim{1, mxgrid}> plabf{}; // projectile lab momentum, GeV/c
  rt::FArray<double, rt::Dim{1, mxgrid}> siin{};  // inelastic cross section, mb
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, mxchan}> nrk{}; // products (second 0: formation)
  rt::FArray<int, rt::Dim{1, 30}, rt::Dim{1, 2}> nure{};    // reaction by projectile, target

  Reac() {
    // projectile index -> reaction, on protons and on neutrons
    constexpr int onp[][2] = {{1, 9},  {2, 12}, {8, 10}, {9, 14}, {13, 1}, {14, 3},
                              {15, 5}, {16, 7}, {23, 2}, {24, 6}, {25, 16}};
    constexpr int onn[][2] = {{1, 10}, {2, 13}, {8, 11}, {9, 12},  {13, 2}, {14, 4},
                              {15, 6}, {16, 8}, {23, 3}, {24, 15}, {25, 7}};
    for (const auto& e : onp) nure(e[0], 1) = e[1];
    for (const auto& e : onn) nure(e[0], 2) = e[1];
  }
};
inline Reac reac;

struct Redver {
  rt::FArray<double, rt::Dim{1, Reac::mxchan}> thresh{}; // channel thresholds (cms energy), GeV
  rt::FArray<int, rt::Dim{1, 17}> ikii{};                // channel offsets of reactions 1..16
  rt::FArray<int, rt::Dim{1, 17}> ieii{};                // grid-point offsets

  Redver() {
    constexpr std::array<int, 17> k = {0,   15,  41,  67,  82,  93,  110, 133, 148,
                                       159, 172, 183, 207, 224, 241, 252, 268};
    constexpr std::array<int, 17> e = {0,   21,  46,  71,  92,  109, 126, 143, 160,
                                       173, 186, 199, 220, 241, 262, 279, 296};
    for (int i = 1; i <= 17; ++i) {
      ikii(i) = k[i - 1];
      ieii(i) = e[i - 1];
    }
  }
};
inline Redver redver;

struct Hadflg {
  double qqreso = 0, uureso = 0; // -t and the other invariant of the last two-body final state
  double greso1 = 0, greso2 = 0; // actual widths of the last sampled resonance masses, GeV
  // Channel-class switches of the next event: elastic, charge exchange, strangeness exchange,
  // annihilation.
  int ielflg = -1, icxflg = -1, istflg = 0, ianflg = 0;
  // The primary products of the last event (jreso2 = 0 for a one-body channel): indices,
  // masses, laboratory energies and momentum components, and the numbers of finlsp entries
  // descending from each.
  int jreso1 = 0, jreso2 = 0, nreso1 = 0, nreso2 = 0;
  double areso1 = 0, areso2 = 0, ereso1 = 0, ereso2 = 0;
  double pxres1 = 0, pyres1 = 0, pzres1 = 0, pxres2 = 0, pyres2 = 0, pzres2 = 0;
};
inline Hadflg hadflg;

// Slopes (GeV^-2) of exp(b t) by the mass of the reference resonance, bins of 0.05 GeV with
// lower edges smashd(k) = 0.75 + 0.05 k.
struct Slhdcm {
  rt::FArray<double, rt::Dim{1, 25}> smashd{}; // lower edge of each mass bin, GeV
  rt::FArray<double, rt::Dim{1, 25}> bbmhad{}; // slope when the reference is a meson
  rt::FArray<double, rt::Dim{1, 25}> bbbhad{}; // slope when it is a baryon or antibaryon

  Slhdcm() {
    constexpr std::array<double, 25> m = {15.6, 14.95, 14.3, 13.65, 13.0, 12.35, 11.7, 10.85, 10.0,
                                          9.15, 8.3,   7.8,  7.3,   7.25, 7.2,   6.95, 6.7,   6.6,
                                          6.5,  6.3,   6.1,  5.85,  5.6,  5.35,  5.1};
    constexpr std::array<double, 25> b = {15.0, 15.0, 15.0, 15.0, 15.0, 15.0, 15.0, 14.2, 13.4,
                                          12.6, 11.8, 11.2, 10.6, 9.8,  9.0,  8.25, 7.5,  6.25,
                                          5.0,  4.5,  4.0,  4.0,  4.0,  4.0,  4.0};
    constexpr std::array<double, 25> e = {0.80, 0.85, 0.90, 0.95, 1.00, 1.05, 1.10, 1.15, 1.20,
                                          1.25, 1.30, 1.35, 1.40, 1.45, 1.50, 1.55, 1.60, 1.65,
                                          1.70, 1.75, 1.80, 1.85, 1.90, 1.95, 2.00};
    for (int k = 1; k <= 25; ++k) {
      smashd(k) = e[k - 1];
      bbmhad(k) = m[k - 1];
      bbbhad(k) = b[k - 1];
    }
  }
};
inline Slhdcm slhdcm;

} // namespace voran
