// Decay time of a particle whose state changed.
#include "qmd/qmd_scatter.hpp"
#include "records/qmdtab.hpp"

namespace voran {

// Minimal version: no width exists yet, so no particle is given a decay time (1e35); the decay
// times from the total widths replace it.
void dupdat(int ind, float) { bl4.decay(ind) = 1e35f; }

} // namespace voran
