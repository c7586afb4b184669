// End-of-run output of the nucleus-nucleus interface.
#pragma once

namespace voran {

// The end-of-run printout of the nucleus-nucleus generators, called after the closing banner
// of the run summary.
void eveout();

} // namespace voran
