#include "nuclear/setitb.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void setitb() {}

} // namespace voran
