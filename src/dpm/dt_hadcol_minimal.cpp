// The event as one hadron-nucleon collision.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the low-energy hadron-nucleon collision is not built yet; the cascade stage
// replaces this stop.
void dt_hadcol(int /*idproj*/, double /*ppn*/, int /*idxtar*/, int& /*irej*/) {
  flabrt("DT_HADCOL", "HADRON-NUCLEON COLLISION EVENTS NOT AVAILABLE");
}

} // namespace voran
