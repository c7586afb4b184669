// Point-like fraction of photon-nucleon interactions.
#include "dpm/glauber.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the photon/hadron generator's tables are not available here yet; the
// point-like fraction from them replaces this stop.
void dt_poilik(int /*nb*/, int /*ntarg*/, double /*ecm*/, double /*virt*/, int& /*ipnt*/,
               double& /*rpnt*/, int /*mode*/) {
  flabrt("DT_POILIK", "POINT-LIKE PHOTON FRACTION NOT AVAILABLE");
}

} // namespace voran
