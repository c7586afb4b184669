// Chain fusion.
#include "dpm/chains.hpp"

namespace voran {

// Minimal version: no chains fuse yet; the real fusion driver replaces this.
void dt_density() {}

} // namespace voran
