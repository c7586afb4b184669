#include "scoring/estimator_printout.hpp"

namespace voran {

// Minimal version: prints nothing until the subsystem is built.
void usxpro() {}
// Minimal version: prints nothing until the subsystem is built.
void utcpro() {}
// Minimal version: prints nothing until the subsystem is built.
void usypro() {}

} // namespace voran
