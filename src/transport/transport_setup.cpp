#include "transport/transport_setup.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void thrini() {}

} // namespace voran
