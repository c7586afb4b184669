// Reference cross sections (mb) of meson-meson resonance formation at sqrt(s) = 1.8 GeV for
// the nine s-channel meson types, as recomputed from the resonance model (types 2, 3, 7 are
// never formed and stay 0). The annihilation term uses the stored table of the meson-meson
// cross sections, not this record.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Mmclbk {
  rt::Vec<float, 9> xsmmcl{};
};
inline Mmclbk mmclbk;

} // namespace voran
