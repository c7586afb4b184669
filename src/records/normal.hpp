// The unit normal of the boundary crossed last, pointing back into the region left.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Normal {
  rt::FArray<double, rt::Dim{1, 3}> un{}; // unit normal of the crossed boundary
};
inline Normal normal;

} // namespace voran
