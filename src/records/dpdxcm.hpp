// Stopping powers: per material and particle slot the table grids and pool positions,
// delta-ray thresholds, mean excitation energies, density-effect parameters and the physics
// switches; the map from particle codes to the 33 table slots. Energies in GeV, momenta in
// GeV/c, excitation energies in eV. Index m is a material, ip a slot 1..33.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

// Constants that go with the record: a minimum-ionising particle (eta = beta gamma = 3), the
// default grid of the tables, the light-ion slots, the blend of the two mean excitation
// energies and 2 ln 10 as the density effect uses it.
namespace dpdxcn {
inline constexpr double etamip = 3.0;
inline constexpr double gammip = 3.1622776601683795;
inline constexpr double gmipsq = 10.000000000000002;
inline constexpr double taumip = 2.1622776601683795;
inline constexpr double betmip = 0.9486832980505138;
inline constexpr double bmipsq = 0.8999999999999999;
inline constexpr int mndpdx = 50;        // default number of table points
inline constexpr double rmdpdx = 1.15;   // default largest ratio of adjacent table momenta
inline constexpr int mdpdxh = 4;         // slots of the light ions
inline constexpr double dpdxr1 = 0.15;   // lower edge of the mean-excitation-energy blend
inline constexpr double dpdxr2 = 0.7;    // upper edge of that blend
inline constexpr double erdedx = 0.0225; // eta^2 scale of that blend
inline constexpr double toln10 = 4.605170185988091;
} // namespace dpdxcn

struct Dpdxcm {
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};
  static constexpr rt::Dim slt{1, dimpar::nallwp};
  static constexpr rt::Dim mips{-2, dimpar::nallwp};
  static constexpr rt::Dim code{-6, 64};

  rt::FArray<double, slt, mat> p0dpdx{}; // ln of the first momentum of the table
  // Logarithmic step of the table; before the tabulation p1dpdx(1, m) holds the requested
  // largest ratio of adjacent momenta.
  rt::FArray<double, slt, mat> p1dpdx{};
  rt::FArray<double, mips, mat> dedxmp{}; // restricted stopping power at minimum ionisation
  rt::FArray<double, mips, mat> tmxmip{}; // energy-transfer cut of dedxmp
  rt::FArray<double, mat> tmdpdx{};
  rt::FArray<double, mat> t0dpdx{}; // delta-ray production threshold; 1e30 when off
  rt::FArray<double, mat> tedpdx{}; // the delta-ray threshold of electrons and positrons
  rt::FArray<double, mat> d0dpdx{}; // stopping constant (K/2)<Z/A>, GeV cm2/g
  rt::FArray<double, mat> avionp{}; // mean excitation energy, eV (0: not given)
  rt::FArray<double, mat> rhorfl{}; // density factor of the density effect
  rt::FArray<double, mat> gaspfl{}; // gas pressure, atm; 0 for a condensed material
  rt::FArray<double, mat> ccster{}, amster{}, xoster{}, xester{}, aaster{}, d0ster{};
  rt::FArray<double, mat> aviont{}; // mean excitation energy of the tabulated low-energy data
  rt::FArray<double, mat> etdpdx{}; // velocity scale of the table flattening function
  rt::FArray<double, slt> almass{}; // ln of the particle mass of each slot
  double pthrmx = 0;                // largest momentum of the tabulation
  rt::FArray<double, mat> frstip{}; // first ionisation potential
  rt::FArray<double, mat> anpicm{}; // primary ionisations per cm
  rt::FArray<double, mat> aenioc{}; // mean energy per secondary ionisation
  rt::FArray<double, mat> ansicm{}; // second parameter of the secondary ionisation
  rt::FArray<double, mat> faltmt{};
  rt::FArray<int, mat> maltmt{};      // alternate material whose stopping data are used; 0 none
  rt::FArray<int, mat> msdpdx{};      // ionisation options; last digit: explicit ionisation points
  rt::FArray<int, mat> nbdpdx{};      // momentum points of the tables (0: not chosen)
  rt::FArray<int, slt, mat> kdpdxt{}; // pool word before the main table of the slot
  rt::FArray<int, mat> kwdpdx{};      // density-effect data entry of the material
  rt::FArray<int, rt::Dim{1, 4}, slt, mat> ndpdxt{}; // pool words of the auxiliary tables
  int iazmdp = 0;                                    // isotope held in the HEAVYION slot
  rt::FArray<bool, mat> ldelta{};                    // explicit delta-ray production
  rt::FArray<bool, mat> lpdetb{};                    // print the stopping-power table
  rt::FArray<bool, mat> liopos{};                    // explicit primary-ionisation positions
  rt::FArray<bool, mat> lsecio{};                    // explicit secondary ionisation
  rt::FArray<int, code> ijdpdx{};                    // table slot of each particle code (0: none)
  bool letfun = false; // the tables hold values multiplied by the flattening function
  bool lhvnff = true;  // nuclear form factor in delta-ray production by ions
  bool lncddx = true;  // nuclear stopping
  bool lzl1bk = true;  // Barkas correction
  bool lz2l2b = true;  // Bloch correction
  bool lhmott = true;  // Mott correction for ions of charge above 2

  Dpdxcm() {
    // Slots of the charged particles with stopping-power tables (electron -2, positron -1).
    constexpr int map[][2] = {{-6, 33}, {-5, 32}, {-4, 31}, {-3, 30}, {-2, 29}, {1, 1},   {2, 2},
                              {3, -2},  {4, -1},  {10, 5},  {11, 6},  {13, 3},  {14, 4},  {15, 7},
                              {16, 8},  {20, 9},  {21, 11}, {31, 12}, {33, 10}, {36, 13}, {37, 14},
                              {38, 15}, {39, 16}, {41, 17}, {42, 18}, {45, 19}, {46, 20}, {49, 21},
                              {50, 22}, {51, 23}, {52, 25}, {54, 27}, {57, 24}, {58, 26}, {60, 28}};
    for (const auto& e : map) ijdpdx(e[0]) = e[1];
  }
};
inline Dpdxcm dpdxcm;

} // namespace voran
