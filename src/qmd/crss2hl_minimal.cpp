// Table read of the inelastic channel cross sections.
#include <algorithm>
#include <cmath>

#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/potblk.hpp"

namespace voran {

// Minimal version: the contract of the two-body scattering services: 0 below the grid, the last
// value (point 100) above point 99, a straight line in ln(s + tblsft) between the points; the
// cross-section routines of the baryon collisions replace it.
void crss2hl(float s, float tblsft, int iofs, float& sintot) {
  sintot = 0;
  const float arg = s + tblsft;
  if (!(arg > 0)) return;
  const float x = std::log(arg);
  if (x < 0.64f) return;
  const int i = static_cast<int>((x - 0.64f) / 0.01f) + 1;
  if (iofs + std::min(i + 1, 100) > 4800 || iofs < 0) {
    errex(" index too big in cross2");
    return;
  }
  if (i > 99) {
    sintot = sigmsx.sigcom(iofs + 100);
    return;
  }
  const float x1 = 0.64f + 0.01f * static_cast<float>(i - 1);
  const float y1 = sigmsx.sigcom(iofs + i), y2 = sigmsx.sigcom(iofs + i + 1);
  sintot = y1 + (x - x1) * (y2 - y1) / 0.01f;
}

} // namespace voran
