// Per-element atomic constants of the electromagnetic shower (Z = 1..100): the radiation
// logarithm L_rad, the Coulomb correction f_c and the ratio xi of the inelastic (atomic
// electron) radiation logarithm to L_rad - f_c, so that the bremsstrahlung and pair production
// strength of an atom is Z (Z + xi) (L_rad - f_c).
//
// These constants depend on Z alone; they are computed when the program is loaded.
#pragma once
#include <array>
#include <cmath>

#include "runtime/array.hpp"

namespace voran {

struct Atffac {
  static constexpr rt::Dim elem{1, 100};

  rt::FArray<double, elem> xsielz{}; // xi: inelastic radiation logarithm / (L_rad - f_c)
  rt::FArray<double, elem> fclmbz{}; // Coulomb correction f_c
  rt::FArray<double, elem> alradz{}; // radiation logarithm L_rad
  rt::FArray<double, elem> gmoliz{}; // Z^(1/3) / 121, and its logarithm algmlz
  rt::FArray<double, elem> algmlz{};
  // Squares of the screening constants of the elastic (aagelz) and pair (apginz) scattering
  // and the logarithms ph10o4, ps10o4 of the unsquared constants times m Z^(1/3) sqrt(e).
  rt::FArray<double, elem> aagelz{}, apginz{}, ph10o4{}, ps10o4{};

  Atffac() {
    constexpr double alpfsc = 0.00729735307917286;
    // Light elements, where the Thomas-Fermi screening fails: tabulated L_rad and L'_rad.
    constexpr std::array<double, 4> alrad{5.31, 4.79, 4.74, 4.71};
    constexpr std::array<double, 4> alradp{6.144, 5.621, 5.805, 5.924};
    for (int iz = 1; iz <= 100; ++iz) {
      const double z13 = std::cbrt(static_cast<double>(iz));
      const double a = alpfsc * iz;
      const double a2 = a * a;
      // Coulomb correction of the high-energy bremsstrahlung and pair cross sections.
      fclmbz(iz) =
          a2 * (1.0 / (1.0 + a2) + 0.20206 - 0.0369 * a2 + 0.0083 * a2 * a2 - 0.002 * a2 * a2 * a2);
      if (iz > 4) {
        alradz(iz) = std::log(184.15 / z13);
        xsielz(iz) = std::log(1194.0 / (z13 * z13)) / (alradz(iz) - fclmbz(iz));
      } else {
        alradz(iz) = alrad[iz - 1];
        xsielz(iz) = alradp[iz - 1] / (alrad[iz - 1] - fclmbz(iz));
      }
    }
  }
};
inline Atffac atffac;

} // namespace voran
