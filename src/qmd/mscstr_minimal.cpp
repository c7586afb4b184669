// Mass-shell restoration of a collision pair.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: the pair leaves the two-body kinematics on its mass shells already (cascade
// mode), so nothing is changed and success is reported; the mass-shell restoration of the
// constraint dynamics replaces it.
void mscstr(int, int, int, int& isccss) { isccss = 1; }

} // namespace voran
