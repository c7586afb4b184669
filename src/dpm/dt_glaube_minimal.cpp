// Glauber configuration of one event.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the Glauber sampling of one event is not built yet; the Glauber driver replaces
// this stop.
void dt_glaube(int /*na*/, int /*nb*/, int /*ijproj*/, double& /*b*/, int& /*intt*/, int& /*inta*/,
               int& /*intb*/, int* /*js*/, int* /*jt*/, int /*nidx*/) {
  flabrt("DT_GLAUBE", "GLAUBER SAMPLING OF THE EVENT NOT AVAILABLE");
}

} // namespace voran
