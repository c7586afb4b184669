// Pairing energies and shell-plus-pairing corrections per nucleon number (GeV; second index 1:
// protons by Z, 2: neutrons by N) and the magic numbers.
#pragma once
#include <limits>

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
  // Level scheme of the nucleus in slot s per kind k, indices (k, s) or (level, k, s): nucleon
  // count, occupied levels, nucleons in the last level, nucleons taken out in the event and the
  // highest nucleon number left, the magic shell being filled; per level its energy term,
  // radius, the two further tabulated terms, the cumulative radial weight and the use mark (0
  // untouched, khalf half-filled last level, -v one of a pair taken in event v, v emptied); the
  // radius of the highest level still held, the level spacing at the Fermi surface and the
  // magic gap; per magic shell 0 closed, -2 open (odd once touched); per tentative hole of the
  // current collision its kind and level, their number, and the events begun per slot.
  using KS = rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  using LV = rt::FArray<double, rt::Dim{1, 180}, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  KS ntanuc{}, navnuc{}, nlsnuc{}, nusnuc{}, jmxnuc{}, magnuc{};
  LV ennclv{}, ranclv{}, rexclv{}, eexclv{};
  rt::FArray<double, rt::Dim{0, 180}, rt::Dim{1, 2}, rt::Dim{1, 2}> cumrad{};
  rt::FArray<int, rt::Dim{1, 180}, rt::Dim{1, 2}, rt::Dim{1, 2}> jusnuc{};
  // The mark of a paired last level holding one nucleon at the start of an event: events are
  // numbered from 1, so it is never -v or v of an event.
  static constexpr int khalf = std::numeric_limits<int>::min();
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}> rusnuc{}, defrmi{}, defmag{};
  rt::FArray<int, rt::Dim{1, 8}, rt::Dim{1, 2}, rt::Dim{1, 2}> mgsnuc{};
  rt::FArray<int, rt::Dim{1, 260}, rt::Dim{1, 2}> iprnuc{}, jprnuc{};
  rt::FArray<int, rt::Dim{1, 2}> nprnuc{}, inuclv{};
  // Level choice of struck nucleons per slot: weighted by the level radii (lclvsl); number of
  // sub-shells per kind and slot; level-energy smearing mode and width factor.
  rt::FArray<bool, rt::Dim{1, 2}> lclvsl{};
  KS nsbshl{};
  int irtdgn = 1;
  double srtdgn = 0.25;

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
    lclvsl.fill(true);
    for (int s = 1; s <= 2; ++s) nsbshl(1, s) = 19, nsbshl(2, s) = 25;
    nmnunp.fill(2);
    nmnsbs.fill(2);
  }
};
inline Nuclev nuclev;

} // namespace voran
