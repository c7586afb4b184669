// The host's impact-parameter table of the current configuration as the host's Glauber add-on
// returns it: b_max, b step, projectile and target radius (fm), and the cumulative
// distribution at b = (i - 1) step, padded with 1 beyond the tabulated points.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Toni {
  rt::Vec<double, 4> info{};
  rt::Vec<double, 200> barr{};
};
inline Toni toni;

} // namespace voran
