#include "emshower/shower_setup.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void wydmnb() {}

// Minimal version: nothing to set up until the subsystem is built.
void wydini() {}

} // namespace voran
