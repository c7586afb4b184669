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
  // Screening function of the photon angular distribution against y (momentum transfer times
  // the Thomas-Fermi radius): table on ln y = alymin + (i - 1) alyrat up to yphimx; above it
  // phib00 / y^2, at y <= 0.1 ln y + phic0 + phid0 y^2.
  rt::FArray<double, rt::Dim{1, 100}> phiytb{};
  double yphimx = 0, alymin = 0, alyrat = 0, phib00 = 0, phic0 = 0, phid0 = 0;
};
inline Breang breang;

} // namespace voran
