// Nuclear constants: those of nuclear matter fixed for the run, those of the current target
// nucleus (recomputed when the target changes) and per event, and the total binding energy of
// the atomic electrons.  GeV, GeV/c and fm; in the arrays of two, 1 protons and 2 neutrons.
#pragma once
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
};
inline Nucdat nucdat;

// The previous target of the intermediate-energy model's set-up.
struct Nucold {
  double bbold = 0, zzold = 0, sqrold = 0; // A, Z and sqrt(A)
};
inline Nucold nucold;

} // namespace voran
