// In-medium treatment of a nucleon-Delta entrance channel.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: the final state is left as it is; the in-medium absorption replaces it.
void ndmed(int, int, int, int, int&, float, int&, int&, int, int, int, int&, int&, int&, int&,
           float&, float&, int&) {}

} // namespace voran
