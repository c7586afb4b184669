#include "decay/rddcyi.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void rddcyi() {}

} // namespace voran
