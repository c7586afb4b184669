// Run statistics of the generator.
#include "dpm/dpm_events.hpp"

namespace voran {

// Minimal version: the generator's run statistics are not built yet; the statistics routine
// replaces this empty entry.
void dt_statis(int /*mode*/) {}

} // namespace voran
