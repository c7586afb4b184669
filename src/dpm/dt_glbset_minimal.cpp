// Reader of the Glauber table file.
#include "dpm/glauber.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the table reader is not built yet; its reading of the table file replaces
// this stop.
void dt_glbset(int /*idproj*/, int /*na*/, int /*nb*/, double /*elab*/, int /*mode*/) {
  flabrt("DT_GLBSET", "GLAUBER TABLE READER NOT AVAILABLE");
}

} // namespace voran
