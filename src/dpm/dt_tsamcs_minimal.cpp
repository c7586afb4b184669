// Angular distributions of nucleon-nucleon elastic scattering.
#include "dpm/lowenergy.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

// Minimal version: the c.m. cosine is isotropic (as for pp below 0.5 GeV) at every energy;
// the tabulated pp and np distributions replace this.
void dt_tsamcs(int /*kproj*/, double /*ekin*/, double& cst) { cst = 2.0 * dt_rndm(0.0) - 1.0; }

} // namespace voran
