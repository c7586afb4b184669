// Nuclear effects of the dual-parton-model generator's projectile and target (dtnpot: index 1
// projectile, 2 target; momenta in GeV/c, energies in GeV) and the energy thresholds of its
// low-energy hadron-nucleon model (hnthre).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtnpot {
  rt::Vec<double, 2> pfermp{}, pfermn{}; // Fermi momenta of protons and neutrons
  rt::Vec<double, 2> ebindp{}, ebindn{}; // binding energies of protons and neutrons
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 210}> epot{}; // potential per particle index
  double fermod = 0.55;                                      // scale of the Fermi momenta
  rt::Vec<double, 2> etacou{};                               // Coulomb energies
  int icoul = 1;                                             // 1: Coulomb energy taken into account
  bool lfermi = true;                                        // Fermi motion on
};
inline Dtnpot dtnpot;

struct Hnthre {
  double ehadth = -99.0; // threshold of the low-energy model (GeV); negative: from ehadlo/ehadhi
  double ehadlo = 4.06;  // lower and upper ends of the transition region (GeV)
  double ehadhi = 6.0;
  int inthad = 1; // low-energy model choice 0..2
  int idxta = 2;
};
inline Hnthre hnthre;

} // namespace voran
