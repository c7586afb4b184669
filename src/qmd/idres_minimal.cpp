// Identity code of a meson resonance of the formation table.
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: the index table of the meson resonances is not built; asking for it stops
// through the failure exit. The resonance index maps replace it.
int idres(int, int) {
  errex("idres: meson resonance index table not available");
  return 0;
}

} // namespace voran
