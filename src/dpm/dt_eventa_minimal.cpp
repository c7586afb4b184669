// Chain systems of an event, every system into two chains.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the chain systems of an event are not built yet; they replace this stop.
void dt_eventa(int /*id*/, int /*ip*/, int /*it*/, int /*ncsy*/, int& /*irej*/) {
  flabrt("DT_EVENTA", "CHAIN SYSTEMS NOT AVAILABLE");
}

} // namespace voran
