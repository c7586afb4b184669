// Shell description of the nucleon potential per kind k (1 proton, 2 neutron) and slot s.  GeV.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nucsft {
  using Ks = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  Ks bnvpsf{}; // Fermi-level binding energy the shell tables were built with
  Ks v0cesf{}; // central nuclear potential
  Ks evsfmx{};
  rt::FArray<double, rt::Dim{1, 2}> zbourd{}; // Coulomb factor at or below the Fermi level
  rt::FArray<double, rt::Dim{1, 2}> v0ccou{}; // Coulomb potential of a proton at the edge
  rt::FArray<int, rt::Dim{1, 2}> ivcomx{};    // shell of the highest outer potential
  rt::FArray<double, rt::Dim{1, 2}> vcoumx{}; // its value
  Ks cparvp{}, aparvp{}, ravpsf{};            // bound potential radius, diffuseness, outer radius
  rt::FArray<double, rt::Dim{1, 2}> bparvp{}; // per kind
  Ks pvsfmx{};                                // Fermi momentum at the centre, GeV/c
  rt::FArray<double, rt::Dim{1, 2}> vparvp{}; // bound depth factor per kind
  rt::FArray<double, rt::Dim{1, 2}> ravpot{}; // outer radius of the potential shells per slot
  double ravcou = 0;                          // outer radius of the Coulomb shells
  // Common width of the density shells 2..16 and of the potential shells 17..22 per slot.
  rt::FArray<double, rt::Dim{1, 2}> dradsf{}, dravsf{};
};
inline Nucsft nucsft;

} // namespace voran
