// Multiple scattering of chain ends.
#include "dpm/chains.hpp"

namespace voran {

// Minimal version: the chain ends do not scatter yet; the real scattering of the chain ends in the
// nuclei replaces this.
void dt_cronin(int /*incl*/) {}

} // namespace voran
