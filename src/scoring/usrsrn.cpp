// Residual-nuclei estimators: the scoring entry of the nuclei stored for an interaction.
#include "scoring/scoring_entries.hpp"

namespace voran {

// Minimal version: no residual-nuclei estimator is scored until their scoring is built.
void usrsrn(int /*ij*/, double /*xb*/, double /*yb*/, double /*zb*/, int /*nreg*/, double /*wtrn*/,
            int /*icall*/, int /*llo*/, double /*econtr*/) {}

} // namespace voran
