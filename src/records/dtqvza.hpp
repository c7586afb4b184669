// Units and print level of the dual-parton-model generator (dtqvza), its histogram numbers and
// event count (dtflhx) and its run statistics (dtsta1).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtqvza {
  int linp = 5;  // control cards
  int lout = 19; // listing of the generator
  int ldat = 9;  // data files
  int lpri = 0;  // print level: output only above 4, histograms above 2
};
inline Dtqvza dtqvza;

struct Dtflhx {
  int ihmapr = 0, ihmata = 0, ihijpr = 0; // projectile A, target A, projectile identity
  int ihenuc = 0, ihehad = 0;             // energy spectra of nuclei and hadrons
  int idpmev = 0;                         // events filled
};
inline Dtflhx dtflhx;

struct Dtsta1 {
  int icrequ = 0;           // events requested from the generator
  int icsamp = 0;           // event attempts
  int iccpro = 0;           // configurations tested by the centrality test
  int icdpr = 0, icdta = 0; // sums of interacting projectile and target nucleons
  // Chains by chain-pair type 1..8 (row 1, two per chain pair) and recombination calls
  // (column 9); row 2, column 9 counts fused chains.
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 9}> icchai{};
  int icrjss = 0;           // rejected sea-sea chains
  int icvv2s = 0;           // valence-valence chain pairs turned into single chains
  rt::Vec<int, 9> icres{};  // chains of each type with the mass of a resonance
  rt::Vec<int, 5> icdiff{}; // diffractive events: all, single low/high, double low/high
  // Chain systems by type 1..8 and category 0..29 when the photon/hadron generator takes part
  // (0 all, 1 below the switch energy, 2 handed over, 3..13 its process types, 14..18 graph
  // counts, 19..28 diffraction masses, 29 single chains).
  rt::FArray<int, rt::Dim{1, 8}, rt::Dim{0, 30}> icevtg{};
};
inline Dtsta1 dtsta1;

} // namespace voran
