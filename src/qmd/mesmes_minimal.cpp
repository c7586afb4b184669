// Meson-meson resonance formation.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no resonance cross section and no formation (xsect = 0, ic = 0); the
// meson-meson cross sections and final states replace it.
void mesmes(int&, float, float, float& xsect, float&, float&, int& ic, int, int, int, int, int&,
            int&, int&, int&, int&, int) {
  xsect = 0;
  ic = 0;
}

} // namespace voran
