// Light-cone fraction of a hadron in formation.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: the whole light-cone momentum (1); the fragmentation-function draw replaces
// it.
float cqpfrc(int) { return 1.0f; }

} // namespace voran
