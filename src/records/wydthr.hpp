// Per-material lower energy limits of single electromagnetic-shower processes, below which the
// process is not simulated (0: no limit set). Electron and positron limits are total energies,
// photon limits photon energies, all in GeV; and the lowest electron energy of each
// shower medium's tables.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Wydthr {
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};

  rt::FArray<double, mat> uebrms{}; // bremsstrahlung
  rt::FArray<double, mat> uebhml{}; // Moller and Bhabha scattering
  rt::FArray<double, mat> uephnc{}; // electron and positron photonuclear interactions
  rt::FArray<double, mat> ueannh{}; // positron annihilation
  rt::FArray<double, mat> upcmpt{}; // Compton scattering
  rt::FArray<double, mat> upphel{}; // photoelectric effect
  rt::FArray<double, mat> uppair{}; // pair production
  rt::FArray<double, mat> uprlgh{}; // Rayleigh scattering
  rt::FArray<double, mat> upphnc{}; // photonuclear interactions

  // Per shower medium, in shower units.
  static constexpr rt::Dim med{1, dimpar::mxxmde};
  rt::FArray<double, med> eepmin{}; // lowest electron and positron total energy of the tables
  rt::FArray<double, med> eepmax{}; // highest electron and positron total energy of the tables
  rt::FArray<double, med> ephmin{}; // photon production and transport threshold
  rt::FArray<double, med> ephmax{}; // highest photon energy of the tables
  rt::FArray<double, med> thmoll{}; // total energy above which Moller delta rays are produced
  rt::FArray<double, med> ecutme{}; // lowest total energy of multiple scattering (1e30: none)
  rt::FArray<double, med> ethnsz{}; // total energy above which the nuclear size limits steps
};
inline Wydthr wydthr;

} // namespace voran
