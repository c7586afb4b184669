// Photoelectric effect and fluorescence data per element and subshell: edge charges and
// energies, fluorescence yields and line branchings, subshell cross-section tables. Energies
// in shower units.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Fluoxr {
  static constexpr rt::Dim sub{1, 1612}; // subshell edges of all elements
  static constexpr rt::Dim prs{1, 455};  // principal shells of all elements
  static constexpr rt::Dim elm{1, 100};

  rt::FArray<double, rt::Dim{1, 920}> zphoto{}; // earlier photoelectric parametrisation
  rt::FArray<double, prs> azphot{}, bzphot{};   // its per-shell coefficients
  rt::FArray<double, sub> ziedge{};             // effective charge of each subshell edge
  rt::FArray<double, sub> ziedft{};             // alternative edge charges
  rt::FArray<double, prs> eiedge{};             // edge energy of each principal shell
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 3}, elm> brrlxl{}; // L-line branchings
  rt::FArray<double, rt::Dim{1, 8}, elm> brrkxl{};                // K-line branchings
  rt::FArray<double, elm> flyldk{}; // K fluorescence yield; flyldk(100) > 5e-16: loaded
  rt::FArray<double, rt::Dim{1, 3}, elm> flyldl{}; // L1, L2, L3 fluorescence yields
  rt::FArray<double, sub> sgphpa{}; // subshell cross sections of the last call, barns
  rt::FArray<double, elm> hallcr{}; // per-element correction of the earlier parametrisation
  rt::FArray<double, sub> asypow{}; // log-log slope beyond a subshell table
  rt::FArray<double, sub> axmlmx{}; // upper end of a subshell table
  double ehydro = 0;                // the Rydberg energy in shower units
  rt::FArray<double, rt::Dim{1, 32}, elm> zelshl{};         // ground-state subshell occupations
  double emxedg = 0;                                        // upper energy of the subshell tables
  rt::FArray<int, rt::Dim{1, 8}> ktoxtr{};                  // subshell filling each K vacancy
  rt::FArray<int, rt::Dim{1, 4}, rt::Dim{1, 3}> ltoxtr{};   // subshell filling each L vacancy
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{0, 100}> nflndx{}; // cumulative edge counters
  rt::FArray<int, rt::Dim{0, 100}> nflnft{};                // de-excitation data counter
  rt::FArray<int, rt::Dim{0, 7}> nshell{};                  // subshell limits of the shells
  rt::FArray<int, rt::Dim{0, 29}> ishell{};                 // principal shell of each subshell
  rt::FArray<int, sub> ktbedg{};                 // pool index of entry 0 of each subshell table
  rt::FArray<int, sub> ntbedg{};                 // steps of each subshell table
  rt::FArray<int, elm> idmin{};                  // first subshell of the last call per element
  rt::FArray<int, rt::Dim{1, 32}, elm> ielshl{}; // running number of each occupied subshell
  bool lnwpex = false;                           // the subshell photoelectric model is in use
};
inline Fluoxr fluoxr;

// Names of the radiative lines and of the subshells.
struct Chfluo {
  rt::FArray<rt::FixedString<8>, rt::Dim{1, 8}> chkxln{};                // K lines
  rt::FArray<rt::FixedString<8>, rt::Dim{1, 4}, rt::Dim{1, 3}> chlxln{}; // L1..L3 lines
};
inline Chfluo chfluo;

} // namespace voran
