// Final configuration and de-excitation of the residual nuclei.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the final configuration of the residual nuclei is not built yet; the
// residual-nucleus stage replaces this stop.
void dt_ficonf(int /*ijproj*/, int /*ip*/, int /*ipz*/, int /*it*/, int /*itz*/, int /*nloop*/,
               int& /*irej*/) {
  flabrt("DT_FICONF", "RESIDUAL-NUCLEUS DE-EXCITATION NOT AVAILABLE");
}

} // namespace voran
