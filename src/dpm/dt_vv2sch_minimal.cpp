// Valence-valence chain pairs as single chains.
#include "dpm/chains.hpp"

namespace voran {

// Minimal version: no pair becomes a single chain yet; the real single-chain treatment replaces
// this.
void dt_vv2sch() {}

} // namespace voran
