// Per shower medium constants of bremsstrahlung angles and of the dielectric suppression:
// effective Z, mean Coulomb correction, screening parameter and the critical plasma parameter.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Breang {
  static constexpr rt::Dim med{1, dimpar::mxxmde};
  rt::FArray<double, med> zbrem{};  // sqrt of the mean Z (Z + xi)
  rt::FArray<double, med> fcoul{};  // mean Coulomb correction
  rt::FArray<double, med> gmolie{}; // zbrem^(1/3) / 121
  rt::FArray<double, med> accrit{}; // plasma energy in electron masses
  rt::FArray<double, med> algmol{}; // ln gmolie
};
inline Breang breang;

} // namespace voran
