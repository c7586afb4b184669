// The event entry of the dual-parton-model generator, alone in its object file so that a test
// can link its own scripted version instead.
#include "dpm/dpm_events.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the dual-parton-model generator is not built yet; its event entry replaces
// this stop.
void dt_kkinc(int /*npmass*/, int /*npchar*/, int /*ntmass*/, int /*ntchar*/, int /*idp*/,
              double /*epn*/, int /*kkmat*/, int& /*irej*/) {
  flabrt("DT_KKINC", "DUAL-PARTON-MODEL GENERATOR NOT AVAILABLE");
}

} // namespace voran
