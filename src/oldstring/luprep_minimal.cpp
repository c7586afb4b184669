// Event preparation before fragmentation.
#include "oldstring/oldstring.hpp"

namespace voran {

// Minimal version: leaves the record as it is; the colour-flow rearrangement, compression and
// collapse of small-mass systems replace this.
void luprep() {}

} // namespace voran
