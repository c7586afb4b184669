// Alternative Glauber driver.
#include "dpm/glauber.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the alternative Glauber driver is not built yet; the Glauber formalism driver
// replaces this stop.
void dt_trevai(int& /*na*/, int& /*nca*/, int& /*nb*/, int& /*ncb*/, int& /*ijp*/, double& /*ppn*/,
               int& /*mode*/) {
  flabrt("DT_TREVAI", "ALTERNATIVE GLAUBER DRIVER NOT AVAILABLE");
}

} // namespace voran
