// Pairing energies and shell-plus-pairing corrections per nucleon number (GeV; second index 1:
// protons by Z, 2: neutrons by N) and the magic numbers.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nuclev {
  rt::FArray<double, rt::Dim{1, 200}, rt::Dim{1, 2}> paenuc{}; // pairing energy
  rt::FArray<double, rt::Dim{1, 200}, rt::Dim{1, 2}> shenuc{}; // shell correction plus pairing
  rt::FArray<int, rt::Dim{1, 8}> magnum{};
  // Level-scheme switches of the isotope tabulation per slot s and kind k.
  rt::FArray<bool, rt::Dim{1, 2}> lflvsl{}, lrlvsl{}, lexrlv{}, leqsbl{};
  rt::FArray<bool, rt::Dim{1, 2}, rt::Dim{1, 2}> lunprl{}; // (k, s): one nucleon per level
  rt::FArray<int, rt::Dim{1, 2}> nmnunp{}, nmndgn{};
  // Dimensionless energy of the single-particle level holding the k-th proton (neutron),
  // counted from the bottom; times spauni it is in GeV.  Constant within a sub-shell, whose last
  // entries are mgsspr (mgssne).
  rt::FArray<double, rt::Dim{1, 114}> enplvl{};
  rt::FArray<double, rt::Dim{1, 164}> ennlvl{};
  rt::FArray<int, rt::Dim{1, 19}> mgsspr{};
  rt::FArray<int, rt::Dim{1, 25}> mgssne{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}> hlanuc{}; // mean hole energy (kind, slot)
  rt::FArray<int, rt::Dim{1, 2}> nmnsbs{};    // least Z (N) whose levels come from the tables
  rt::FArray<double, rt::Dim{1, 2}> rmslvl{}; // handed to the level-radius reassignment
  // Active protons and neutrons (first index) per slot; nacpro and nacneu are those of slot 2.
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}> nacnuc{};
  int& nacpro() { return nacnuc(1, 2); }
  int& nacneu() { return nacnuc(2, 2); }

  Nuclev() {
    constexpr double ep[19] = {1.5,  2.42, 2.6,  3.4, 3.51, 3.63, 4.13, 4.4,  4.48, 4.56,
                               4.74, 5.58, 5.67, 5.8, 6.0,  6.04, 6.47, 6.59, 6.62};
    constexpr int lp[19] = {2,  6,  8,  14, 16, 20, 28, 32,  38, 40,
                            50, 58, 64, 76, 80, 82, 92, 106, 114};
    constexpr double en[25] = {1.5,  2.42, 2.6,  3.4,  3.51, 3.63, 4.13, 4.4,  4.48,
                               4.56, 4.74, 5.58, 5.67, 5.86, 5.9,  5.91, 6.52, 6.61,
                               6.72, 6.92, 6.97, 7.1,  7.39, 7.62, 7.63};
    constexpr int ln[25] = {2,  6,  8,  14, 16,  20,  28,  32,  38,  40,  50,  56, 64,
                            66, 70, 82, 90, 100, 114, 118, 124, 126, 136, 152, 164};
    for (int i = 1, k = 1; i <= 19; ++i) {
      mgsspr(i) = lp[i - 1];
      for (; k <= lp[i - 1]; ++k) enplvl(k) = ep[i - 1];
    }
    for (int i = 1, k = 1; i <= 25; ++i) {
      mgssne(i) = ln[i - 1];
      for (; k <= ln[i - 1]; ++k) ennlvl(k) = en[i - 1];
    }
    constexpr int m[8] = {2, 8, 20, 28, 50, 82, 126, 184};
    for (int k = 1; k <= 8; ++k) magnum(k) = m[k - 1];
    lrlvsl.fill(true);
    nmnunp.fill(2);
    nmnsbs.fill(2);
  }
};
inline Nuclev nuclev;

} // namespace voran
