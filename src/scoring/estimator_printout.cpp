#include "scoring/estimator_printout.hpp"

namespace voran {

// minimal version: prints nothing until the subsystem is built
void usbpro() {}
// minimal version: prints nothing until the subsystem is built
void usxpro() {}
// minimal version: prints nothing until the subsystem is built
void utcpro() {}
// minimal version: prints nothing until the subsystem is built
void usypro() {}
// minimal version: prints nothing until the subsystem is built
void rsnpro() {}
// minimal version: prints nothing until the subsystem is built
void detpro() {}

} // namespace voran
