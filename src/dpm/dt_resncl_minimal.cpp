// Residual-nucleus bookkeeping.
#include "dpm/event_stages.hpp"

namespace voran {

// Minimal version: the residual-nucleus bookkeeping is not built yet and does nothing; the
// residual-nucleus stage replaces it.
void dt_resncl(double /*epn*/, int& /*nloop*/, int /*mode*/) {}

} // namespace voran
