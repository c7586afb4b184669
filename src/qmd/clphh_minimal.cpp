// Threshold factor of a two-hadron channel.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: no threshold suppression (1); the threshold factor of the hyperon channel
// weights replaces this file.
float clphh(float /*srt*/, float /*pr*/, float /*em1*/, float /*em2*/, int /*ika1*/, int /*ika2*/) {
  return 1.0f;
}

} // namespace voran
