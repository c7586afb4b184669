// Writer of the Glauber table file.
#include "dpm/glauber.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the table writer is not built yet; the Glauber table set-up replaces this stop.
void dt_glbini(const double* /*what*/) {
  flabrt("DT_GLBINI", "GLAUBER TABLE WRITER NOT AVAILABLE");
}

} // namespace voran
