#include "scoring/estimator_printout.hpp"

namespace voran {

// Minimal version: prints nothing until the subsystem is built.
void rsnpro() {}
// Minimal version: prints nothing until the subsystem is built.
void detpro() {}

} // namespace voran
