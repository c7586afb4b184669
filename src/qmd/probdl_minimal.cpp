// Weight of an excited Delta state.
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: excited Delta states carry no weight (0); the Breit-Wigner share among the
// nine excited Delta states replaces it.
float probdl(float, float, int) { return 0; }

} // namespace voran
