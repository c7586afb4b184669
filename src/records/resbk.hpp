// Run counter of meson-baryon resonance formations above 2 GeV that passed the acceptance test.
#pragma once

namespace voran {

struct Resbk {
  float resfrm = 0;
};
inline Resbk resbk;

} // namespace voran
