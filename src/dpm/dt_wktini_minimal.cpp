// Set-up of the photon/hadron generator for the generator's current collision.
#include "dpm/dpm_setup.hpp"

namespace voran {

// Minimal version: the photon/hadron generator is not set up for nuclei here yet (its
// cross-section tables keep what they hold); the set-up for the pair and the highest c.m.
// energy with Fermi motion replaces this empty routine.
void dt_wktini() {}

} // namespace voran
