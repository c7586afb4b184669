// Enhanced-graph splittings of the current event (at most 100): record positions of their partons,
// process types, and the queue pointers.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Porecu {
  static constexpr int maxspl = 100;
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 100}> ipopos{};
  rt::Vec<int, 100> ipores{};
  int ipoix1 = 0;
  int ipoix2 = 0;
  int ipoix3 = 0;
};
inline Porecu porecu;

} // namespace voran
