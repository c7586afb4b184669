// Chain systems of an event through the photon/hadron generator.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the chain systems of an event are not built yet; they replace this stop.
void dt_eventb(int /*ncsy*/, int& /*irej*/) { flabrt("DT_EVENTB", "CHAIN SYSTEMS NOT AVAILABLE"); }

} // namespace voran
