// Antikaon-nucleon formation strengths carried over to another meson-baryon pair.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: the antikaon-nucleon strengths are kept unchanged; the strangeness,
// threshold and isospin factors of the hyperon channel weights replace this file.
void hyper(float /*s*/, float /*pr*/, float /*em1*/, float /*em2*/, float& /*sig0*/,
           float& /*sig2*/, int /*ityp1*/, int /*npid1*/, int /*ityp2*/, int /*npid2*/) {}

} // namespace voran
