// Multiplet and code of a meson resonance with a charge.
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: the meson resonance index maps are not built; asking stops through the
// failure exit. The meson resonance index maps replace it.
void mescon(int, int, int& kmult, int& kf) {
  kmult = 0;
  kf = 0;
  errex("mescon: meson resonance index maps not available");
}

} // namespace voran
