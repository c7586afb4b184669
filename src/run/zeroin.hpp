// Start-up values of the shared records, set once before the first card is read.
#pragma once

namespace voran {

// Gives the shared records their start-up values (most stay at zero), fills the tables derived
// from static data (factorials, particle properties, mass corrections) and sets up the run
// environment and the heartbeat.
void zeroin();

} // namespace voran
