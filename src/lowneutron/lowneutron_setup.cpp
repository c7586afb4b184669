#include "lowneutron/lowneutron_setup.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void lowset() {}

// Minimal version: nothing to set up until the subsystem is built.
void nthset() {}

} // namespace voran
