// Decays of the final neutral pions.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the neutral-pion decays at the end of an event are not built yet; they replace
// this stop.
void dt_decpi0() { flabrt("DT_DECPI0", "NEUTRAL-PION DECAYS NOT AVAILABLE"); }

} // namespace voran
