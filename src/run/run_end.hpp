// The end-of-run summary.
#pragma once

namespace voran {

// The end-of-run summary.
void qvzend();

} // namespace voran
