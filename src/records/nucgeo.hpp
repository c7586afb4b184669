// Geometry of the cascade's current nuclei per slot s (1 projectile, 2 target), and the binding
// energies of the least-bound nucleons (kinds 1 proton, 2 neutron) kept up to date.  GeV, fm.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nucgeo {
  rt::FArray<double, rt::Dim{1, 2}> rhocen{}; // central density
  rt::FArray<double, rt::Dim{1, 2}> vcoucn{}; // Coulomb potential of a unit charge at the centre
  rt::FArray<double, rt::Dim{1, 2}> radtot{}; // nuclear radius
  rt::FArray<double, rt::Dim{1, 3}, rt::Dim{1, 2}> bnenrg{}; // binding energy by kind and slot
  // Inner (0.9 of the central density) and outer radius, skin, and the mean density, Fermi
  // momentum and Fermi energy of the nucleus.
  // Radius of kind k (first index) where its density falls to the total-radius fraction.
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}> rdttnc{};
  rt::FArray<double, rt::Dim{1, 2}> radiu0{}, radiu1{}, skindp{}, rhoave{}, pfrave{}, ekfave{};
  rt::FArray<double, rt::Dim{1, 2}> cparws{}; // half-density radius of the Woods-Saxon density
  rt::FArray<double, rt::Dim{1, 2}> halodp{}; // halo: outer radius less the mean radius
  // Fermi-momentum scaling of kind k (first index): ((N_k A/(Z^2 + N^2))^(1/3))/A^(1/3).
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}> hhlp{};
};
inline Nucgeo nucgeo;

} // namespace voran
