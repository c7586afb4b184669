#include "scoring/estimator_setup.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void usxset() {}

// Minimal version: nothing to set up until the subsystem is built.
void utcset() {}

// Minimal version: nothing to set up until the subsystem is built.
void usyset() {}

} // namespace voran
