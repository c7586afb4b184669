// Per-isotope pointers to the intranuclear-cascade tables in the storage pool.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Ncsfta {
  rt::FArray<int, rt::Dim{1, 2480}> kasftb{}; // pointer of each isotope's tables (-1: not built)
  int nextis = 0;                             // isotope tables built so far
};
inline Ncsfta ncsfta;

} // namespace voran
