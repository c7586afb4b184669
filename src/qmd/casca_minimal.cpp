// Cross sections of a cascade-forming meson-hyperon pair.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: no cascade formation (all three cross sections 0, entrance 100); the
// cascade channel weights replace this file.
void casca(float /*srt*/, float /*pr*/, float /*em1*/, float /*em2*/, float& sigstr, float& sigres,
           float& xs1530, int& inchan, int /*ltp1*/, int /*kmul1*/, int /*ltp2*/, int /*kmul2*/) {
  sigstr = sigres = xs1530 = 0;
  inchan = 100;
}

} // namespace voran
