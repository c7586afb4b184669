// String fragments of a particle copied from the string record into the particle table.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no fragment is copied (strings are not fragmented yet); the placement of the
// string-package products replaces it.
void qdrot(int, int, float, float, float) {}

} // namespace voran
