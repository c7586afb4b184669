// The event entry of the QMD generator, alone in its object file so that a test can link its
// own scripted version instead.
#include "numerics/flabrt.hpp"
#include "qmd/qmd_events.hpp"

namespace voran {

// Minimal version: the QMD generator is not built yet; its event entry replaces this stop.
void rrqmd(float /*relgev*/, int /*inn1*/, int /*inz1*/, int /*inn2*/, int /*inz2*/) {
  flabrt("RRQMD", "QMD GENERATOR NOT AVAILABLE");
}

} // namespace voran
