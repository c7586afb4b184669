// Exchange reactions between eta-nucleon and kaon-Lambda pairs.
#include "qmd/qmd_channels.hpp"

namespace voran {

// Minimal version: the exchange reaction is closed (ic = 0, the pair unchanged); the tabulated
// exchange cross sections of the collision step replace it.
void enlk(int, int&, int&, int&, int&, float&, float&, float, float, int& ic) { ic = 0; }

} // namespace voran
