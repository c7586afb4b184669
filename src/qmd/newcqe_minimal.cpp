// Interacted-quark code of a hadron after a change of identity.
#include "qmd/qmd_decay.hpp"

namespace voran {

// Minimal version: the code is kept as it is; the valence-content check of the collision step
// replaces it.
void newcqe(int /*ityp1*/, int /*npid1*/, int& /*iexpn1*/, int /*iqcn*/) {}

} // namespace voran
