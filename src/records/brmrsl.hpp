// Working records of the bremsstrahlung set-up of one shower medium: the reduced-photon-energy
// table of the current electron energy, the bin being fitted with its shape exponent, and the
// per-medium sampling tables before they move to the storage pool.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

// chi / beta^2 at the 17 reduced photon energies for the energy last set up.
struct Brmloc {
  rt::FArray<double, rt::Dim{1, dimpar::nktl}> chlpml{};
  int iktl0 = 0;  // 1 + last point retained; 0 when all are retained
  int iktll = 0;  // > 0: four-point interpolation in kappa
  int i00 = 0;    // energy points used for the current kappa point
  int npexp = -1; // exponential-tail mode of the kappa interpolation
};
inline Brmloc brmloc;

struct Lbremz {
  double e = 0;      // total energy of the current set-up
  double cstchi = 0; // not used
  double sigeps = 0; // table values at or below it count as zero
};
inline Lbremz lbremz;

// The bin whose shape exponent is being fitted.
struct Etaloc {
  double rhohlp = 0, alrho = 0, alrhsq = 0, aktlde = 0, prob = 0, prob1 = 0, rprob2 = 0, rhoeta = 0;
};
inline Etaloc etaloc;

// Sampling tables of the medium under set-up, per radiation length.
struct Brmrsl {
  static constexpr int mxbr = 13000;
  rt::FArray<double, rt::Dim{1, mxbr}> sigbrm{}, brrbrm{}, expbrm{};
  int ibrmls = 0; // highest energy step built
};
inline Brmrsl brmrsl;

} // namespace voran
