// Densities (per GeV) of the 8Be excitation energy fed in the beta decays of 8B and 8Li, at
// the excitations 2e-5 j GeV, j = 0..850, and their trapezoid integrals.
#pragma once

namespace voran {

extern const double fsdib8[851];
extern const double fsdli8[851];
extern const double aintb8;
extern const double ainli8;

} // namespace voran
