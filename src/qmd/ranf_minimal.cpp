// Uniform numbers of the QMD generator.
#include "oldstring/oldstring.hpp"
#include "run/random.hpp"

namespace voran {

// Minimal version: the QMD run control's ranf replaces this plain rounding of the run's
// generator.
float ranf(float /*x*/) { return static_cast<float>(flrndm()); }

} // namespace voran
