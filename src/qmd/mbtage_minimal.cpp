// Decay-class tag of a formed baryon resonance.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: no state is tagged (0, jesant unchanged); the tags from the partial widths
// of the resonance code replace this file.
int mbtage(int /*idn*/, int /*jentry*/, float /*srt*/, int& /*jesant*/) { return 0; }

} // namespace voran
