// Listing of the event record.
#include "dpm/event_stages.hpp"

namespace voran {

// Minimal version: the listing of the event record is not built yet and prints nothing; the
// statistics stage replaces it.
void dt_evtout(int /*mode*/) {}

} // namespace voran
