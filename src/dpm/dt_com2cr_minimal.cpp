// Chain scan and recombination.
#include "dpm/chains.hpp"

namespace voran {

// Minimal version: no chains recombine yet; the real scan and recombination replaces this.
void dt_com2cr() {}

} // namespace voran
