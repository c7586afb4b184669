// Decay-time update of a particle whose state changed.
#include "qmd/qmd_relham.hpp"
#include "records/qmdtab.hpp"

namespace voran {

// Minimal version: no particle width is known yet, so every row gets no decay time (1e35); the
// width-based lifetime sampling of the generator's resonance and decay routines replaces it.
void dupdat(int ind, float /*startt*/) { bl4.decay(ind) = 1e35f; }

} // namespace voran
