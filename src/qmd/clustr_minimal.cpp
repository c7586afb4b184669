// Cluster decomposition of the particle table.
#include "qmd/qmd_evolve.hpp"

namespace voran {

// Minimal version: the clusters are kept as they are; the cluster decomposition of the
// generator's propagation replaces it.
void clustr() {}

} // namespace voran
