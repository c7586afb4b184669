#include "dedx/mulini.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void mulini() {}

} // namespace voran
