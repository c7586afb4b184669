// Meson-resonance formation model.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: no meson resonance is formed (resxs = reswav = 0, nothing chosen); the
// meson-resonance model of the collision step replaces this file.
void mesres(int /*iswi*/, int /*identr*/, int /*i1*/, int /*i31*/, int /*i2*/, int /*i32*/,
            int& k1n, int& k2n, int /*iclcod*/, int /*isobre*/, int /*istrin*/, float /*s*/,
            float& resxs, float& reswav) {
  k1n = k2n = 0;
  resxs = reswav = 0;
}

} // namespace voran
