// After the event loop: the region table and the end-of-run summary.
#pragma once

namespace voran {

// The region table of the SCORE slots.
void genout();
// The end-of-run summary.
void qvzend();

} // namespace voran
