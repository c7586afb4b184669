// Nucleon-Delta to nucleon-nucleon cross section.
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: the absorption channel is closed (0 mb); the detailed-balance value from
// the nucleon-Delta excitation tables with its Delta-mass correction replaces it.
void wqdnnn(float, float, float, float& wqout) { wqout = 0; }

} // namespace voran
