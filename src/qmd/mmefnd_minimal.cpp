// Resonance level of a meson family at a mass.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no meson state has a positive width at any mass (9999); the Breit-Wigner
// choice of resonance states replaces it.
int mmefnd(int, float) { return 9999; }

} // namespace voran
