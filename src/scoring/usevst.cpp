#include "scoring/usevst.hpp"

namespace voran {

// Minimal version: the event-by-event binnings are scored like the others but not written yet,
// so there is nothing to open.
void usevst() {}
// Minimal version: the event-by-event binnings are neither written nor reset after a history
// yet: their cells sum over the whole run.
void usevpr() {}

} // namespace voran
