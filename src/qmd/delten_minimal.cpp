// Energy available to an inelastic final state when potentials are on.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no pending energy correction lowers the pair's energy (cmeff unchanged); the
// mass-shell restoration of the constraint dynamics replaces it.
void delten(int, float, float, float, float, float, float, float&) {}

} // namespace voran
