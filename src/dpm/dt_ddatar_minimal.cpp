// Flavour-content-to-hadron tables of the generator.
#include "dpm/dpm_setup.hpp"

namespace voran {

// Minimal version: the flavour-content-to-hadron tables are not built yet; their fixed data
// replace this empty set-up.
void dt_ddatar() {}

} // namespace voran
