// Partial cross sections of a nucleon-Delta pair.
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: every nucleon-Delta channel is closed (all six partial cross sections 0),
// so such pairs do not collide; the nucleon-Delta partial cross sections from the tables
// replace it.
void wqdnch(int, int, int, int, int, float, float, float, float, float& sigeno, float& sigel1,
            float& sigel2, float& sigdd1, float& sigdd2, float& sigdb) {
  sigeno = sigel1 = sigel2 = sigdd1 = sigdd2 = sigdb = 0;
}

} // namespace voran
