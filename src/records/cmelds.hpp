// Electromagnetic dissociation in ion collisions: the switches, the nuclei of the current
// projectile and material (index 0 the projectile, 1..80 the target nuclei) with their
// photon-energy windows, and the per-pair tables of the dissociation cross section. Pair index
// jdiss: i for target nucleus i broken up by the projectile, 1 - i for the projectile broken up
// by target nucleus i. Energies in GeV, cross sections in mb.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace emd {
inline constexpr int nxelds = 50; // energy intervals per pair
inline constexpr int mxelds = 80; // target nuclei of one material
} // namespace emd

struct Cmelds {
  static constexpr rt::Dim nuc{0, emd::mxelds};
  static constexpr rt::Dim pair{-emd::mxelds, emd::mxelds};
  static constexpr rt::Dim bin{0, emd::nxelds};
  // Per pair and interval: the interval's share of the pair's cross section, its upper energy
  // (interval 0: the first energy of the absorber's table), the four Bezier control values of
  // the spectrum constant times the photoabsorption cross section and an upper bound of that
  // over the photon energy.
  rt::FArray<double, bin, pair> xselbz{};
  rt::FArray<double, bin, pair> ebzeld{};
  rt::FArray<double, rt::Dim{0, 4}, bin, pair> pbzeld{};
  rt::FArray<int, pair> nbzeld{}; // intervals filled for the pair
  // Macroscopic partial cross sections (1/cm): (0, i) the projectile broken up by target
  // nucleus i, (i, 0) target nucleus i broken up by the projectile; their two sums.
  rt::FArray<double, nuc, nuc> xselds{};
  rt::FArray<double, rt::Dim{1, 2}> xsteld{};
  double epheld = 0, ppheld = 0, qu2eld = 0; // photon energy, momentum, Q2 of the last event
  double ppneld = 0;                         // projectile momentum per nucleon, GeV/c
  double etaeld = 0;                         // projectile beta*gamma
  double gameld = 0;                         // projectile Lorentz factor
  double crreld = 0;                         // normalisation of the photon spectrum
  rt::FArray<double, nuc> amelds{};          // mass of the nucleus, GeV
  rt::FArray<double, nuc> anelds{};          // atom density of a target nucleus, 1e27 per cm3
  rt::FArray<double, nuc> omedmx{};          // highest photon energy the nucleus emits
  rt::FArray<double, nuc> omedmn{}; // lowest photon energy it absorbs (1e30: never broken up)
  rt::FArray<int, nuc> izelds{}, iaelds{}; // charge and mass number
  rt::FArray<int, nuc> iselds{};           // natural (1..304) or long-lived (305..350) isotope
  rt::FArray<int, nuc> izweld{};           // column of the nuclide grid (-1: none)
  int ntelds = 0;                          // target nuclei of the material
  int jeelds = 0, jdelds = 0;              // emitting and dissociated nucleus of the last event
  // The computation the tables belong to: projectile key (code, baryon number, charge),
  // material, switches, momentum, mass, and its results (1/cm, mb).
  struct Reference {
    bool valid = false;
    long key = 0;
    int mmat = 0, switches = 0;
    double p = 0, m = 0, sgmdis = 0, result = 0;
  } refeld;
  bool leldss = false; // electromagnetic dissociation on
  bool lpelds = false; // of the projectile
  bool ltelds = false; // of the target
};
inline Cmelds cmelds;

} // namespace voran
