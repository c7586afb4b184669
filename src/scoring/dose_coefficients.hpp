// Fluence-to-dose conversion coefficients of the eight built-in conversion sets.
#pragma once
#include <array>

#include "runtime/fstring.hpp"

namespace voran {

// Saved state of deq99c: the logarithmic tables are built at the first call; each set reports
// its first use once.
struct Deqsav {
  bool built = false;           // logarithmic tables built
  std::array<bool, 9> lfirst{}; // sets 1..8 whose first use is still to be reported
  rt::FixedString<10> cset;     // working copy of the set name of the last ordinary call
};
inline Deqsav deqsav;

// Coefficient (pSv cm2) that turns the fluence of particle iij into a dose, from the conversion
// set of the estimator now being scored (scohlp iscrng/jscrng).  pla is the momentum (GeV/c), or
// minus the kinetic energy (GeV) when negative.  Particles, energies and sets without data give
// 0; an iscrng outside 1..5 gives 1; an invalid set name ends the run.
//
// Coded query form, iij < -10000: set n = (-iij) / 10000 and particle k = (-iij) mod 10000
// (1..40); llo receives the representative code of k's family.  llo is written only then.
double deq99c(int iij, double pla, int& llo);

// At START: lists on the listing and standard output every dose-equivalent estimator with its
// conversion set and, once per set and particle family, the energy ranges whose coefficients
// are provisional (interpolated between the set's few given values), as far as the particles of
// the run can reach them, with the sets that hold published values there.
void report_dose_sets();

} // namespace voran
