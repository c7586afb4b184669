#include "scoring/evtdat.hpp"

namespace voran {

// Minimal version: the event-by-event file is not written yet.
void evtset() {}
// Minimal version: the event-by-event file is not written yet.
void evtprn() {}
// Minimal version: the event-by-event file is not written yet.
void evtsee(int /*iseed1*/, int /*iseed2*/, double /*seed1*/, double /*seed2*/) {}
// Minimal version: the event-by-event file is not written yet.
void evtfin() {}

} // namespace voran
