// Per-material settings of the electromagnetic shower given on the cards: the list of WYDFIX
// entries (largest fractional energy loss per step of electrons and positrons, the material it
// applies to, and whether its tables are printed).
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Wydmat {
  static constexpr int mxefix = 702;               // WYDFIX entries of a run
  rt::FArray<double, rt::Dim{1, mxefix}> estepe{}; // largest fractional energy loss per step
  rt::FArray<int, rt::Dim{1, mxefix}> istpe{};     // material of the entry
  rt::FArray<bool, rt::Dim{1, mxefix}> lpemdt{};   // print the tables of the material
  bool lfxtmx = false;                             // a WYDFIX card was given

  // Per shower medium 1..mxxmde.
  static constexpr rt::Dim med{1, dimpar::mxxmde};
  rt::FArray<int, rt::Dim{0, dimpar::mxxmde}> malwyd{}; // alternate medium, 0 if none
  rt::FArray<bool, med> lwydla{};                       // ionisation fluctuations active
  rt::FArray<bool, med> lxfluo{};                       // fluorescence requested
  rt::FArray<int, med> iraylm{};                        // 1: Rayleigh scattering requested
  rt::FArray<bool, med> ltmin{};                        // false: WYDFIX value given negative
  int nmdwyd = 0;                                       // shower media of the run
  rt::FArray<int, rt::Dim{0, dimpar::mxxmde}> metofl{}; // material of each medium; (0) vacuum
  // Bremsstrahlung and suppression constants of each medium, from the multiple-scattering set-up.
  rt::FArray<double, med> amswyd{};           // mean atomic weight
  rt::FArray<double, med> rgwwyd{}, rpwwyd{}; // screening sums over Z (Z + xi) and over L_rad
  rt::FArray<double, med> ruwwyd{}, rvwwyd{}; // the same with the Coulomb correction
  rt::FArray<double, med> zlnlpm{};           // mean radiation logarithm
  rt::FArray<double, med> zinvrt{};           // Z (1 + Z) / 18 over the radiation sum
  rt::FArray<double, med> e0lpm{};            // energy scale of the LPM suppression
  rt::FArray<double, med> es1lpm{}, as1lpm{}; // exp(-2 zlnlpm) and its logarithm
  rt::FArray<double, med> avekdg{};           // weighted mean K-edge energy
  rt::FArray<double, med> rhowyd{};           // density, g/cm3
  rt::FArray<double, med> aipwyd{};           // mean ionisation potential, eV
  rt::FArray<double, med> d0dwyd{}; // stopping constant of the material, shower units cm2/g
  rt::FArray<double, med> rlcwyd{}, rldwyd{}; // radiation length, cm
  rt::FArray<int, med> mxtbek{};              // highest node of the e+/e- grid
  rt::FArray<int, med> mxtbge{};              // highest node of the photon grid
  rt::FArray<int, med> iekedg{}; // lowest photon-grid bin above the highest K edge (0: none)
  int ilvlem = 0;                // ionisation-fluctuation level of the shower media
  int nerwyd = 0;                // largest number of discrete distant-collision levels
  int nkdgem = 0;                // inner shells kept per medium
};
inline Wydmat wydmat;

// Label of each shower medium: the characters of its material name, one per four-character
// field, blank-padded.
struct Wydmch {
  rt::FArray<rt::FixedString<4>, rt::Dim{1, 24}, rt::Dim{1, dimpar::mxxmde}> cmdwyd{};
};
inline Wydmch wydmch;

} // namespace voran
