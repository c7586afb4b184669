// Bremsstrahlung cross sections of electrons and positrons per element, read at START from the
// bremsstrahlung data file: chi = beta^2 k dsigma/dk / Z^2 (millibarn) on a grid of reduced
// photon energies kappa = k/T and of kinetic energies T geometric in T, and the working tables of
// the medium under set-up.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Rslbrm {
  static constexpr int nebin = 140;
  static constexpr rt::Dim kap{1, dimpar::nktl};
  static constexpr rt::Dim ene{1, nebin};
  static constexpr rt::Dim part{1, 2};
  // chitab(kappa, T, particle (1 electron, 2 positron), Z).
  rt::FArray<double, kap, ene, part, rt::Dim{1, 100}> chitab{};
  rt::FArray<double, kap> bktild{}, blktld{};
  double emrb0 = 0, emrbrt = 0, almrb0 = 0, amrbrt = 0;
  rt::FArray<double, kap, ene, part> chilpm{}, chiusu{};
  rt::FArray<int, rt::Dim{1, 100}> indchi{};
};
inline Rslbrm rslbrm;

} // namespace voran
