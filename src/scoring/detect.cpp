// Event-by-event energy-deposition detectors: the scoring entry of the deposits.
#include "scoring/scoring_entries.hpp"

namespace voran {

// Minimal version: no detector sums a deposit until the event-by-event detectors are built.
void detect(int /*nreg*/, double /*edep*/, int /*itype*/) {}

} // namespace voran
