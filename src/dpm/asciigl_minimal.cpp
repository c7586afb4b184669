// The alternative table of ready-made impact-parameter distributions.
#include "dpm/glauber.hpp"

namespace voran {

// Minimal version: the alternative table is not built yet: it is never loaded (0) and holds no
// pair (1); its reader and search replace this file.
int initasciigl() { return 0; }

int asciigl(int /*jpar*/, int /*jat*/, int /*jap*/, double /*ppn*/, int /*nb*/, double* /*bsite*/,
            double& /*bstep*/) {
  return 1;
}

} // namespace voran
