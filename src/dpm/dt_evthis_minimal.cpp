// Accumulation of the event histograms.
#include "dpm/dpm_events.hpp"

namespace voran {

// Minimal version: the generator's histograms are not built yet; their accumulation replaces
// this empty entry.
void dt_evthis(int /*nevt*/) {}

} // namespace voran
