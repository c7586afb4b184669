// The event of a neutrino projectile.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the neutrino events of the generator are not built yet; they replace this stop.
void dt_eventd(int& /*irej*/) { flabrt("DT_EVENTD", "NEUTRINO EVENTS NOT AVAILABLE"); }

} // namespace voran
