// Strangeness exchange between antikaon-nucleon and pion-hyperon pairs.
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: no strangeness exchange (0 mb); the exchange cross sections from the
// strangeness-exchange tables with their isospin weights replace it.
void piynkb(int, int, int, int, int, int, float, float& pin) { pin = 0; }

} // namespace voran
