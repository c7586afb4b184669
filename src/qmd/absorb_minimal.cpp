// Resonance formation of a meson with a partner.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no resonance is formed (ichanl = 0, nothing written); the resonance formation
// in meson-baryon collisions replaces it.
void absorb(int, int, int&, int&, int&, int&, int&, int, int&, int&, int&, int&, int&, int&, int,
            int, int, int, int& ichanl, int, int, int, int, int, float, float, float&, float&,
            float, float, float, float) {
  ichanl = 0;
}

} // namespace voran
