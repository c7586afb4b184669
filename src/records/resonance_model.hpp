// The records of the low-energy resonance model: its particle table (abltis, names in namsdc)
// and decay channels (spltcm), the additional particles and channels it owns beside the hadron
// table (addhn, addhp), the reaction tables (reac, redver), the channel switches and the record
// of the last final state (hadflg), and the momentum-transfer slopes by resonance mass
// (slhdcm).  The model's particle index runs over -6..120 and equals the hadron-table index for
// -6..94.
#pragma once
#include <array>

#include "records/part.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Abltis {
  static constexpr rt::Dim kIdx{-6, mxpabl};
  rt::FArray<double, kIdx> am{};  // mass, GeV
  rt::FArray<double, kIdx> ga{};  // width, GeV
  rt::FArray<double, kIdx> tau{}; // mean life, s
  rt::FArray<int, kIdx> ich{};    // charge
  rt::FArray<int, kIdx> ibar{};   // baryon number
  rt::FArray<int, kIdx> k1{};     // first decay channel in spltcm
  rt::FArray<int, kIdx> k2{};     // last decay channel in spltcm
};
inline Abltis abltis;

inline constexpr int idmxsp = 1170; // last decay channel of the model

struct Spltcm {
  static constexpr rt::Dim kChan{-6, idmxsp};
  // branching ratio; after the table set-up the running sum over the particle's channels
  rt::FArray<double, kChan> wt{};
  // the up to three products of each decay channel (third 0 for a two-body decay)
  rt::FArray<int, kChan, rt::Dim{1, 3}> nzk{};
};
inline Spltcm spltcm;

struct Namsdc {
  rt::FArray<rt::FixedString<8>, Abltis::kIdx> aname{};   // particle names of the model
  rt::FArray<rt::FixedString<8>, Spltcm::kChan> zkname{}; // decay-channel names
};
inline Namsdc namsdc;

// The particles the model adds to the hadron table (slots 1..26, resonance index 94 + slot)
// and their decay channels (1..183, placed after the hadron table's channels).  Built-in
// slots 1..13; the set-up exports five hadron-table states into the following slots.
inline constexpr int mxpadd = 26;
inline constexpr int mxadzk = 183;

struct Addhn {
  rt::FArray<rt::FixedString<8>, rt::Dim{1, mxpadd}> anamz{};
  rt::FArray<rt::FixedString<8>, rt::Dim{1, mxadzk}> zknamz{};
  Addhn(); // built-in names
};
inline Addhn addhn;

struct Addhp {
  rt::FArray<double, rt::Dim{1, mxpadd}> amz{}, gaz{}, tauz{}; // GeV, GeV, s
  rt::FArray<double, rt::Dim{1, mxadzk}> wtz{};                // branching ratios
  rt::FArray<int, rt::Dim{1, mxpadd}> ichz{}, ibarz{};         // charge, baryon number
  rt::FArray<int, rt::Dim{1, mxpadd}> k1z{}, k2z{};            // first, last channel
  rt::FArray<int, rt::Dim{1, mxadzk}, rt::Dim{1, 3}> nzkz{};   // products (resonance indices)
  int ii22 = 0;
  Addhp(); // built-in particles and channels
};
inline Addhp addhp;

// Reactions 1..16 own grid points ieii(ire)+1 .. ieii(ire+1) and channels ikii(ire)+1 ..
// ikii(ire+1); the first channel of each reaction is its elastic one.
struct Reac {
  static constexpr int mxgrid = 296;              // grid points of all reactions
  static constexpr int mxchan = 268;              // channels of all reactions
  rt::FArray<double, rt::Dim{1, mxgrid}> umo{};   // centre-of-mass energy of each point, GeV
  rt::FArray<double, rt::Dim{1, mxgrid}> plabf{}; // projectile lab momentum, GeV/c
  static constexpr int mxsi = 5184;               // channel cross sections of all reactions
  rt::FArray<double, rt::Dim{1, mxgrid}> siin{};  // summed cross section of the open channels
  // Channel cross sections (mb), channel by channel, one value per grid point of the reaction;
  // after the table set-up the cumulative channel probabilities (read as wk).
  rt::FArray<double, rt::Dim{1, mxsi}> si{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, mxchan}> nrk{}; // products (second 0: formation)
  rt::FArray<int, rt::Dim{1, 30}, rt::Dim{1, 2}> nure{};    // reaction by projectile, target

  Reac(); // built-in tables (resonance_model_data.cpp)
  double& wk(int i) { return si(i); }
};
inline Reac reac;

struct Redver {
  rt::FArray<double, rt::Dim{1, Reac::mxchan}> thresh{}; // channel thresholds (cms energy), GeV
  rt::FArray<int, rt::Dim{1, 17}> irii{};                // cross-section offsets of reactions
  rt::FArray<int, rt::Dim{1, 17}> ikii{};                // channel offsets of reactions 1..16
  rt::FArray<int, rt::Dim{1, 17}> ieii{};                // grid-point offsets

  Redver() {
    constexpr std::array<int, 17> r = {0,    315,  965,  1615, 1930, 2117, 2406, 2797, 3052,
                                       3195, 3364, 3507, 4011, 4368, 4725, 4912, 5184};
    constexpr std::array<int, 17> k = {0,   15,  41,  67,  82,  93,  110, 133, 148,
                                       159, 172, 183, 207, 224, 241, 252, 268};
    constexpr std::array<int, 17> e = {0,   21,  46,  71,  92,  109, 126, 143, 160,
                                       173, 186, 199, 220, 241, 262, 279, 296};
    for (int i = 1; i <= 17; ++i) {
      irii(i) = r[i - 1];
      ikii(i) = k[i - 1];
      ieii(i) = e[i - 1];
    }
  }
};
inline Redver redver;

// Channel switches of the resonance-model event and the record of its last final state: the
// two primary products (records 1, 2) and every decay product (records 3..nresnc).
inline constexpr int mxrsdc = 25;

struct Hadflg {
  static constexpr rt::Dim kRec{1, mxrsdc};
  double qqreso = 0, uureso = 0; // -t and u of the last two-body final state
  double rhresp = 0, rhresn = 0;
  rt::FArray<double, kRec> aresoj{}; // mass, GeV
  rt::FArray<double, kRec> gresoj{}; // width that went into the mass, GeV (-1: not sampled)
  rt::FArray<double, kRec> eresoj{}, presoj{};           // energy, momentum
  rt::FArray<double, kRec> pxresj{}, pyresj{}, pzresj{}; // momentum components
  rt::FArray<double, kRec> cmszrj{};                     // cms polar cosine
  rt::FArray<int, kRec> jresoj{};                        // particle index
  rt::FArray<int, kRec> kdcrsj{};                        // records of the decay products
  int ielflg = 0, icxflg = 0, istflg = 0, ianflg = 0;    // channel-class switches
  int ioldhd = 0; // projectile + 1000 target of the last event (negated: tables to redo)
  bool lnwhdr = false;
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}, rt::Dim{1, 16}> innure{}; // entrance pairs
  rt::FArray<int, rt::Dim{1, 16}> ikchxg{}; // channel of the second entrance's elastic channel
  int nreso1 = 0, nreso2 = 0; // finlsp entries descending from primary product 1 and 2
  bool lsyman = false;        // symmetric angular distribution used

  Hadflg() {
    constexpr int pairs[16][4] = {{13, 1, 0, 0}, {14, 8, 23, 1}, {14, 1, 23, 8}, {14, 8, 0, 0},
                                  {15, 1, 0, 0}, {15, 8, 24, 1}, {16, 1, 25, 8}, {16, 8, 0, 0},
                                  {1, 1, 0, 0},  {1, 8, 8, 1},   {8, 8, 0, 0},   {2, 1, 9, 8},
                                  {2, 8, 0, 0},  {9, 1, 0, 0},   {24, 8, 0, 0},  {25, 1, 0, 0}};
    constexpr int chx[16] = {0, 2, 2, 0, 0, 2, 2, 0, 0, 0, 0, 4, 0, 0, 0, 0};
    for (int r = 1; r <= 16; ++r) {
      innure(1, 1, r) = pairs[r - 1][0];
      innure(2, 1, r) = pairs[r - 1][1];
      innure(1, 2, r) = pairs[r - 1][2];
      innure(2, 2, r) = pairs[r - 1][3];
      ikchxg(r) = chx[r - 1];
    }
  }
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
