// Rope breaking.
#include "qmd/qmd_ropes.hpp"

namespace voran {

// Minimal version: the rope is left unbroken (no hadron is added, no string is marked used up),
// so the decay step takes up string 1's own particles; the staged breaking of the rope in its
// colour-multiplet field replaces it.
void strist() {}

} // namespace voran
