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
  // Density fractions of the inner radius and of the mean radius.
  double vpsfa0 = 0.9, vpsfa1 = 0.1;
  rt::FArray<double, rt::Dim{1, 2}> zvpcou{}; // Z of the Coulomb potential per slot
  double ravcou = 0; // Coulomb range: a point charge Z gives 5 % of the central potential
  Ks pvsfmx{};       // Fermi momentum at the centre, GeV/c
  // Symmetrised-Fermi potential shape per kind: (1 + cosh(c/a))/sinh(c/a), depth factor,
  // exp(-c/a), and exp(r/a) of the last radius evaluated.
  rt::FArray<double, rt::Dim{1, 2}> vsfhlp{}, vparvp{}, expvca{}, expvra{};
  rt::FArray<double, rt::Dim{1, 2}> ravpot{}; // outer radius of the potential shells per slot
  // Common width of the density shells 2..16 and of the potential shells 17..22 per slot.
  rt::FArray<double, rt::Dim{1, 2}> dradsf{}, dravsf{};
  rt::FArray<double, rt::Dim{1, 2}> vcousv{}; // saved Coulomb barrier of the slot
  // Innermost and outermost shell allowed for the current trajectory piece (-1000: unset) and
  // the shell the particle has reached.
  int ibsfmn = -1000, ibsfmx = -1000, isfint = 0;
  // Kind (first index) by slot: Fermi momentum of the skin shell.
  Ks pfsksf{};

  // Radius parameter r0 (times A^(1/3) where used so) and diffuseness of the bound shape.
  Nucsft() {
    cparvp.fill(1.34);
    aparvp.fill(0.75);
  }
};
inline Nucsft nucsft;

} // namespace voran
