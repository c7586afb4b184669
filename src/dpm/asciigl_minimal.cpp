// Search of the alternative table of ready-made impact-parameter distributions.
#include "dpm/glauber.hpp"

namespace voran {

// Minimal version: the alternative table is not built yet and holds no pair (1); its search
// replaces this file.
int asciigl(int /*jpar*/, int /*jat*/, int /*jap*/, double /*ppn*/, int /*nb*/, double* /*bsite*/,
            double& /*bstep*/) {
  return 1;
}

} // namespace voran
