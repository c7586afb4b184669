// Final decay of a particle through the string package.
#include "qmd/qmd_evolve.hpp"

namespace voran {

// Minimal version: the particle is left as it is; the string-package decays of the generator
// replace it.
void lddec(int /*ind*/, int& /*ntag*/) {}

} // namespace voran
