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

  Nuclev() {
    constexpr int m[8] = {2, 8, 20, 28, 50, 82, 126, 184};
    for (int k = 1; k <= 8; ++k) magnum(k) = m[k - 1];
    lrlvsl.fill(true);
    nmnunp.fill(2);
  }
};
inline Nuclev nuclev;

} // namespace voran
