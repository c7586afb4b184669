#include "transport/transport_setup.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void thrini() {}

// Minimal version: nothing to set up until the subsystem is built.
void blnset() {}

// Minimal version: nothing to set up until the subsystem is built.
void fuflin() {}

} // namespace voran
