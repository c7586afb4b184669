// The collision list of the current cluster.
#include "qmd/qmd_evolve.hpp"
#include "records/potblk.hpp"

namespace voran {

// Minimal version: no collision search exists yet, so the list stays empty; the collision
// search of the generator's propagation replaces it.
void coload() { cbk.nument = 0; }

} // namespace voran
