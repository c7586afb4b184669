// Transport set-up at START: per-material single-scattering and photonuclear settings, the
// tables of stopping powers, cross sections and optical properties, and the largest step of
// every region.
#pragma once

namespace voran {

// Number that every region's chosen maximum step is multiplied by, so that the stored maximum
// lies just below the value chosen.
inline constexpr double trousv = 0.9998519595867885;

// Completes the per-material boundary single-scattering counts and photonuclear flags, has the
// stopping-power, cross-section and optical-property tables built, and fixes the maximum step
// of every region that is not a lattice cell: twice the minimum step when none was given, at
// least 10 cm in a magnetic field and 100,000 cm elsewhere, and 1.5 times the minimum when the
// given maximum is below it.
void fuflin();

} // namespace voran
