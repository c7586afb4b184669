// Process of the current event (type, non-diffractive class, diffraction and double-pomeron flags)
// and the process switches per process type and particle combination.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Poprcs {
  int iproce = 0;
  int idnodf = 0;
  int idifr1 = 0;
  int idifr2 = 0;
  int iddpom = 0;
  rt::FArray<int, rt::Dim{1, 15}, rt::Dim{1, 4}> ipron{};
};
inline Poprcs poprcs;

} // namespace voran
