// Pair-production channels of a baryon pair.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no channel is appended (sigin and k unchanged); the strangeness-production
// channels replace it.
void gpair(int, int, int, float, int, int, float, int&, int&, float&, int&, int&, float&, int&,
           int&, float&, int&, int&, float&, int, int, rt::Vec<float, 99>&, int&, int, float,
           float&, float&) {}

} // namespace voran
