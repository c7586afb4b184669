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
  // Filled when a nucleus's tables are restored into its slot: half-density radius, core and
  // skin densities, central Fermi momentum and kinetic energy per kind (first index), and the
  // nucleon kind with the larger central Fermi momentum.
  rt::FArray<double, rt::Dim{1, 2}> rad1o2{}, rhocor{}, rhoskn{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}> pfrcen{}, ekfcen{};
  rt::FArray<int, rt::Dim{1, 2}> itncmx{};
  // Fermi energy and momentum of the projectile's kind at the collision shell and at the
  // orbit's innermost shell; energy offsets per kind.
  rt::FArray<double, rt::Dim{1, 2}> ekfpro{}, pfrpro{}, ekfbim{}, pfrbim{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}> defnuc{};
  // Struck nucleons of the current collision per slot: number (0 a decay, -1000 no
  // interaction), code (1 proton, 8 neutron), shell, radius and position, proton and neutron
  // density (rhoncj) and total, local Fermi momentum and energy, level value then Fermi-motion
  // momentum (pnfrmj), Fermi-motion momentum, kinetic energy and level correction.
  rt::FArray<int, rt::Dim{1, 2}> ntargt{};
  using J = rt::FArray<double, rt::Dim{1, 260}, rt::Dim{1, 2}>;
  rt::FArray<int, rt::Dim{1, 260}, rt::Dim{1, 2}> knucij{}, isftaj{};
  J rimpcj{}, ximpcj{}, yimpcj{}, zimpcj{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 260}, rt::Dim{1, 2}> rhoncj{};
  J rhoimj{}, pfrimj{}, ekfimj{}, pnfrmj{}, pxferj{}, pyferj{}, pzferj{}, ekferj{}, ekfexj{};
  // Per slot, for the cascade event: average binding per nucleon, mass number and charge left
  // for collisions and their fraction of the target, the mass term an emission's Q-value
  // subtracts, and the absorption count.
  rt::FArray<double, rt::Dim{1, 2}> avebin{}, acoll{}, zcoll{}, rhored{}, amcrea{};
  rt::FArray<int, rt::Dim{1, 2}> iabcou{};
  // Fermi momentum taken out of the nucleus of each slot in the current event, GeV/c.
  rt::FArray<double, rt::Dim{1, 2}> pxfevt{}, pyfevt{}, pzfevt{};
  // Pauli threshold of a proton set by the pion handlers (GeV).
  double defpro = 0;
};
inline Nucgeo nucgeo;

} // namespace voran
