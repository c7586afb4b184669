#include "ions/eveout.hpp"

namespace voran {

// Minimal version: the nucleus-nucleus generators are not built yet, so there is nothing to print.
void eveout() {}

} // namespace voran
