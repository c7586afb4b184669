#include "run/prerun_printout.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void fiprou() {}

} // namespace voran
