// Scattering angles of an inelastic two-body channel.
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/parmbl.hpp"

namespace voran {

// Minimal version: isotropic in the pair frame; the inelastic angular distributions replace it.
void angin(float, float, float, int, float& t1, float& c1) {
  c1 = 1.0f - 2.0f * ranf(0);
  t1 = prtpar.pi2 * ranf(0);
}

} // namespace voran
