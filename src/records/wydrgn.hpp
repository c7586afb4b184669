// Per-region settings of the electromagnetic shower and its scattering run counters.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Wydrgn {
  static constexpr rt::Dim reg{1, dimpar::mxxrgn};

  rt::FArray<double, reg> elethr{};             // e+/e- transport threshold of the region
  rt::FArray<double, reg> phothr{};             // photon transport threshold of the region
  double emreje = 0, emsamp = 0, emsngl = 0;    // multiple- and single-scattering counters
  rt::FArray<int, reg, rt::Dim{1, 2}> medwyd{}; // shower medium of the region (0: none)
  // Photon option code: positive = Rayleigh scattering; |1| or |2| = S(q,Z); |2| = Pz(q,Z).
  rt::FArray<int, reg> iraylr{};
  int nrgwyd = 0;             // regions of the run
  int noscat = 0, nollda = 0; // multiple-scattering counters
};
inline Wydrgn wydrgn;

} // namespace voran
