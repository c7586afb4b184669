// Chain statistics and orientation of chains.
#include "dpm/event_stages.hpp"

namespace voran {

// Minimal version: the chain statistics are not built yet and do nothing; the chain-system stage
// replaces them.
void dt_chasta(int /*mode*/) {}

} // namespace voran
