#include "scoring/usevst.hpp"

namespace voran {

// Minimal version: no event-by-event binning is scored yet, so there is nothing to open.
void usevst() {}
// Minimal version: no event-by-event binning is scored yet, so there is nothing to write.
void usevpr() {}

} // namespace voran
