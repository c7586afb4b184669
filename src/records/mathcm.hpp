// Mathematical tables filled at start-up: the factorials 0! .. 25!.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Mathcm {
  rt::FArray<double, rt::Dim{0, 25}> fctnum{};
};
inline Mathcm mathcm;

} // namespace voran
