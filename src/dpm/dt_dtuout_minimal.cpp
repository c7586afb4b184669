// End-of-run output of the generator.
#include "dpm/dpm_events.hpp"

namespace voran {

// Minimal version: the generator's histograms and run statistics are not built yet; their
// end-of-run printout replaces this empty entry.
void dt_dtuout() {}

} // namespace voran
