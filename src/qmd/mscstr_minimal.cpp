// Mass-shell correction of a pair after a collision or decay.
#include "qmd/qmd_decay.hpp"

namespace voran {

// Minimal version: nothing is corrected (isccss 2, the answer for particles that feel no
// potential); the mass-shell restoration of the propagation replaces it.
void mscstr(int /*imscst*/, int /*i1*/, int /*i2*/, int& isccss) { isccss = 2; }

} // namespace voran
