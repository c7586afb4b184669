// Histogram filling of the dual-parton-model generator.
#include "dpm/dpm_events.hpp"

namespace voran {

// Minimal version: the generator's histograms are not built yet; their filling replaces this
// empty body.
void dt_filhgr(double /*xi*/, double /*yi*/, int /*ihis*/, int /*nevt*/) {}

} // namespace voran
