// Formation-zone intranuclear cascade.
#include "dpm/event_stages.hpp"

namespace voran {

// Minimal version: the formation-zone cascade is not built yet: no hadron re-interacts, the
// residual nuclei are to be completed; the cascade stage replaces it.
void dt_fozoca(bool& lfzc, int& irej) {
  lfzc = true;
  irej = 0;
}

} // namespace voran
