// Excited level of a baryon family at a given mass.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: no excited level (-3), so hyperons and cascades are formed as ground-type
// states; the level choice from the family tables replaces this file.
int mbafnd(int /*ibar*/, float /*em*/) { return -3; }

} // namespace voran
