// Per-element atomic constants of the electromagnetic shower (Z = 1..100): the radiation
// logarithm L_rad, the Coulomb correction f_c and the ratio xi of the inelastic (atomic
// electron) radiation logarithm to L_rad - f_c, so that the bremsstrahlung and pair production
// strength of an atom is Z (Z + xi) (L_rad - f_c).
//
// These constants depend on Z alone; they are computed when the program is loaded.  The record
// also carries the fitted incoherent scattering function, the envelopes of F^2 of the Rayleigh
// sampling (static data of the program) and the bookkeeping of the form-factor tables that the
// START read of "cohff.bin" lays out in the storage pool.
#pragma once
#include <array>
#include <cmath>

#include "records/atffac_data.hpp"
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
  // Coefficients of the fitted incoherent scattering function S(q)/Z (the shower defaults square
  // asqzft and csqzft and halve bsqzft and dsqzft, so that it is evaluated in q^2); afqzft,
  // bfqzft, cfqzft are zero and not used.
  rt::FArray<double, elem> asqzft{}, bsqzft{}, csqzft{}, dsqzft{}, esqzft{};
  rt::FArray<double, elem> afqzft{}, bfqzft{}, cfqzft{};
  // Form-factor tables (ln F in the pool): ln x0, the grid step ln 1.055, ln x of the last grid
  // point (xifqzt(0, Z)) and of the file's last five points (xifqzt(1..5, Z)), the pool base
  // (entry j at double word kfqfzt + j) and the number of grid entries.
  rt::FArray<double, elem> x0fqzt{}, xrfqzt{};
  rt::FArray<double, rt::Dim{0, 5}, elem> xifqzt{};
  rt::FArray<int, elem> kfqfzt{}, nfqfzt{};
  // Envelopes of F^2 of the Rayleigh sampling: 1.06 Z^2/(1 + a0 q^2), 1.06 Z^2/(1 + (a1 q^2)^2)
  // (MeV^-2).
  rt::FArray<double, elem> a0fqzt{}, a1fqzt{};

  Atffac() {
    constexpr double alpfsc = 0.00729735307917286;
    // Light elements, where the Thomas-Fermi screening fails: tabulated L_rad and L'_rad.
    constexpr std::array<double, 4> alrad{5.31, 4.79, 4.74, 4.71};
    constexpr std::array<double, 4> alradp{6.144, 5.621, 5.805, 5.924};
    for (int iz = 1; iz <= 100; ++iz) {
      const auto i = static_cast<std::size_t>(iz - 1);
      asqzft(iz) = atffac_data::asqzft[i];
      bsqzft(iz) = atffac_data::bsqzft[i];
      csqzft(iz) = atffac_data::csqzft[i];
      dsqzft(iz) = atffac_data::dsqzft[i];
      esqzft(iz) = atffac_data::esqzft[i];
      a0fqzt(iz) = atffac_data::a0fqzt[i];
      a1fqzt(iz) = atffac_data::a1fqzt[i];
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
