// Extension of the event record: signed internal particle code, two history labels and two colour
// labels (charge and baryon number times 3 for final particles and strings) per entry.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Poevt2 {
  rt::Vec<int, 4000> impart{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 4000}> iphist{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 4000}> icolor{};
};
inline Poevt2 poevt2;

} // namespace voran
