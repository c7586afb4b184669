#include "source/ppsour.hpp"

namespace voran {

// Minimal version: no colliding-beam events can be generated yet, so it has no primaries.
void ppsour(int& nomore) { nomore = 1; }

} // namespace voran
