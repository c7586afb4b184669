// Final state of an inelastic channel without strings.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no non-string final state exists (ic = 0, the collision is dropped); the
// final states of nucleon and Delta collisions replace it.
void cmass(float, float, float&, float&, int&, int&, int, int, int&, int&, int& ic) { ic = 0; }

} // namespace voran
