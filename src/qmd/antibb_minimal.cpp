// Baryon-antibaryon annihilation.
#include "qmd/qmd_decay.hpp"

namespace voran {

// Minimal version: no annihilation channel exists (ic 0); the annihilation of the collision
// step replaces it.
void antibb(int& ic, int& /*ityp1*/, int& /*ityp2*/, int& /*npid1*/, int& /*npid2*/, float& /*em1*/,
            float& /*em2*/, float /*srt*/) {
  ic = 0;
}

} // namespace voran
