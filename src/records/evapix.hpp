// Per-mass-number tables of the evaporation: cube roots and Dostrovsky's neutron
// inverse-cross-section parameters, sigma = sigma_geo * alpdst * (1 + betdst / energy).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Evapix {
  static constexpr rt::Dim aa{1, 400};
  rt::FArray<double, aa> a21o3{};  // A^(1/3)
  rt::FArray<double, aa> alpdst{}; // Dostrovsky alpha
  rt::FArray<double, aa> betdst{}; // Dostrovsky beta, MeV
};
inline Evapix evapix;

} // namespace voran
