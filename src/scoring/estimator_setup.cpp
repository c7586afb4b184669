#include "scoring/estimator_setup.hpp"

namespace voran {

// Minimal version: nothing to set up until the subsystem is built.
void rsnset() {}

// Minimal version: nothing to set up until the subsystem is built.
void detset() {}

// Minimal version: the silicon-damage data are not loaded (lsidmi stays false), so that a run
// that needs damage weights stops in fsidmw; replaced by the loader of the damage data.
void sidain() {}

} // namespace voran
