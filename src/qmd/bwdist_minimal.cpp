// Breit-Wigner weight of a baryon resonance state.
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: the excited states carry no weight (0), so only the Delta(1232) enters the
// resonance normalisations, and a draw finds no open state (999); the weights from the
// resonance table replace it.
void bwdist(int, int irand, float, int& ires, int, float& dcrat, float& bwig) {
  if (irand == -1) ires = 999;
  dcrat = 0;
  bwig = 0;
}

} // namespace voran
