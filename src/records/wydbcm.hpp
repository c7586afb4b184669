// Biasing of the electromagnetic shower: leading-particle biasing per region and the shortening
// of the electron, positron and photon mean free paths per material. Column k of the material
// tables is 1 for electrons and positrons, 2 for photons.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Wydbcm {
  static constexpr rt::Dim reg{1, dimpar::mxxrgn};
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};
  static constexpr rt::Dim fam{1, 2};

  rt::FArray<int, reg> lpbwyd{};    // leading-particle biasing bit pattern (bits 1..9); 0 off
  rt::FArray<double, reg> ethlpb{}; // energy below which it applies, electrons and positrons, GeV
  rt::FArray<double, reg> pthlpb{}; // the same for photons
  rt::FArray<double, mat, fam> rlbwyd{}; // mean-free-path reduction factor, 0 < f < 1; 0 off
  // Biasing code: last digit 1 one process (bremsstrahlung, Compton), 2 all interactions; plus
  // 10 when Russian roulette is played.
  rt::FArray<int, mat, fam> ilbwyd{};
  rt::FArray<int, mat, fam> nlbwyd{}; // largest generation biased
};
inline Wydbcm wydbcm;

} // namespace voran
