// Nuclear constants: those of nuclear matter fixed for the run, those of the current target
// nucleus (recomputed when the target changes) and per event, and the total binding energy of
// the atomic electrons.  GeV, GeV/c and fm; in the arrays of two, 1 protons and 2 neutrons.
#pragma once
#include <cmath>

#include "runtime/array.hpp"

namespace voran {

struct Nucdat {
  using Pn = rt::FArray<double, rt::Dim{1, 2}>;
  double av0wel = 0; // average nuclear well depth
  double apfrmx = 0; // maximum Fermi momentum of symmetric nuclear matter
  double aefrmx = 0; // maximum Fermi kinetic energy
  double aefrma = 0; // average Fermi kinetic energy
  double rdsnuc = 0; // radius of the current target
  Pn v0well{}, pfrmmx{}, efrmmx{}, efrmav{}, amnucl{}, amnusq{}, ebndng{}, veffnu{}, eslope{};
  Pn pkmnnu{}, ekmnnu{}, pkmxnu{}, ekmxnu{}, ekmnav{}, ekinav{}, exmnav{}, ekupnu{}, exmnnu{};
  Pn exupnu{}, erclav{}, eswell{}, fincup{};
  double amrcav = 0, amrcsq = 0;                // mass of the recoiling system and its square
  double ato1o3 = 0, zto1o3 = 0;                // A^(1/3) and Z^(1/3) of the current target
  double frmrfc = 0;                            // scaling factor of the Fermi momentum
  rt::FArray<double, rt::Dim{0, 130}> elbnde{}; // total binding energy of Z atomic electrons

  // The electron binding energies hold from the start, so that nuclear and atomic masses convert
  // before the nuclear models are initialised: 13.6 eV for hydrogen, 1.433e-8 Z^2.39 GeV above.
  Nucdat() {
    elbnde(1) = 1.36e-8;
    for (int z = 2; z <= 130; ++z) elbnde(z) = 1.433e-8 * std::pow(static_cast<double>(z), 2.39);
  }
};
inline Nucdat nucdat;

// The target for which the Fermi-gas quantities of nucdat were last set up (shared by the
// Glauber configuration and the intermediate-energy model), with the grey-nucleon factors.
struct Nucold {
  using Pn = rt::FArray<double, rt::Dim{1, 2}>;
  Pn helpcr{}, hhlpcr{};                   // Fermi-momentum factors of protons and neutrons
  Pn ftvth{};                              // grey-hole excitation factor 0.4 (ekmnnu/efrmmx)^(3/2)
  Pn fincx{};                              // slope of the grey-nucleon spectrum in units of fincup
  Pn ekpold{};                             // grey energy of each kind
  double bbold = 0, zzold = 0, sqrold = 0; // A, Z and sqrt(A)
  double aseasq = 0;                       // mean square of (collisions - 1)
  double fspred = 0;                       // spread factor of the grey energies
  double fex0rd = 0;                       // factor of the grey-hole excitation
};
inline Nucold nucold;

} // namespace voran
