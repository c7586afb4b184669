// Resonance level of a baryon family at a mass.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: every mass is classified as the ground state (0); the Breit-Wigner choice of
// resonance states replaces it.
int mbafnd(int, float) { return 0; }

} // namespace voran
