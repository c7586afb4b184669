#include "run/flinit.hpp"

namespace voran {

// Minimal version: the set-ups of the chain (thresholds, materials, showers, estimators) are not
// built yet, so there is nothing to initialise.
void flinit(bool /*lgbare*/) {}

} // namespace voran
