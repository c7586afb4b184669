// Estimated resonance-formation cross section.
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: no resonance formation (0 mb); the estimate from the resonance channel
// set-up and the pion-nucleon resonance constants replaces it.
float xsesti(int, float, float, float, int, int, int) { return 0; }

} // namespace voran
