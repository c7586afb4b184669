// Histogram hook of the photon/hadron generator inside the dual-parton-model generator.
#include "dpm/dpm_events.hpp"

namespace voran {

// Minimal version: the generator's histograms are not built yet; their filling replaces this
// empty body.
void wkt_phist(int /*imode*/, double /*weight*/) {}

} // namespace voran
