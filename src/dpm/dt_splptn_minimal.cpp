// Partons of the nucleon-nucleon collisions.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the flavours and x-fractions of the partons are not built yet; they replace this stop.
void dt_splptn(int /*nn*/) { flabrt("DT_SPLPTN", "PARTON SAMPLING NOT AVAILABLE"); }

} // namespace voran
