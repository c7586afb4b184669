// Collision criterion of a pair of particles.
#include "qmd/qmd_evolve.hpp"

namespace voran {

// Minimal version: no pair collides until the collision criterion of the generator's
// propagation replaces this.
bool hit(int /*iorig*/, int /*i1*/, int /*i2*/, float& srt, float& sig, float& sigel, float& thit) {
  srt = sig = sigel = thit = 0;
  return false;
}

} // namespace voran
