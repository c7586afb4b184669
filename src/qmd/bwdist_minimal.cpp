// Breit-Wigner weight of a baryon resonance state.
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: the excited states carry no weight (0), so only the Delta(1232) enters the
// resonance normalisations; the weights from the resonance table replace it.
void bwdist(int, int, float, int, int, float& dcrat, float& bwig) {
  dcrat = 0;
  bwig = 0;
}

} // namespace voran
