// Status words of the resonance-decay treatment of the string-fragmentation package: MINT(51)
// = 1 tells the caller that a resonance could not be treated (the event should be redone).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pyint1 {
  rt::FArray<int, rt::Dim{1, 400}> mint{};
  rt::FArray<double, rt::Dim{1, 400}> vint{};
};
inline Pyint1 pyint1;

} // namespace voran
