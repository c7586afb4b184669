// Static per-element constants of the shower's atomic record (Z = 1..100, index Z - 1), written
// by data/generators/gen_atffac.py: the coefficients A, B, C, D, E of the fitted incoherent
// scattering function (as tabulated, before the shower defaults square A and C and halve B and D)
// and the coefficients a0, a1 (MeV^-2) of the two envelopes of F^2 of the Rayleigh sampling.
#pragma once
#include <array>

namespace voran::atffac_data {

extern const std::array<double, 100> asqzft, bsqzft, csqzft, dsqzft, esqzft;
extern const std::array<double, 100> a0fqzt, a1fqzt;

} // namespace voran::atffac_data
