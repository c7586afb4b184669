// Tables of the low-energy hadron-nucleon model and of low-mass chains.
#include "dpm/dpm_setup.hpp"

namespace voran {

// Minimal version: the tables of the low-energy hadron-nucleon model are not built yet; their
// fixed data replace this empty entry.
void dt_dchanh() {}

} // namespace voran
