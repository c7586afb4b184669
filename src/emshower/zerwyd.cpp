// Minimal version: the shower records keep their load values until the shower set-up exists.
#include "emshower/zerwyd.hpp"

namespace voran {

void zerwyd() {}

} // namespace voran
