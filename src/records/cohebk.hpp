// Decay channels of the meson resonance at hand: partial widths (GeV) of at most ten open
// channels and the pair class of each; the coherent sum rewrites the widths as branchings.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Cohebk {
  rt::Vec<float, 10> pchan{};
  rt::Vec<int, 10> ncha{};
};
inline Cohebk cohebk;

} // namespace voran
