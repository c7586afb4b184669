// Parton entries of the chain systems.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the parton entries of the chain systems are not built yet; they replace this stop.
void dt_getptn(int /*ip*/, int /*nn*/, int& /*ncsy*/, int& /*irej*/) { flabrt("DT_GETPTN", "PARTON ENTRIES NOT AVAILABLE"); }

} // namespace voran
