// Seed words of the random generator printed with the progress lines: four 4-byte words
// (ksseed), which are also seen as two doubles (sseed).
#pragma once
#include <cstdint>
#include <cstring>

#include "runtime/array.hpp"

namespace voran {

struct Cmrnsd {
  rt::FArray<std::int32_t, rt::Dim{1, 4}> ksseed{};
  // sseed(i), i = 1..2: the double held in words 2i-1 and 2i.
  double sseed(int i) const {
    double v;
    std::memcpy(&v, &ksseed(2 * i - 1), sizeof v);
    return v;
  }
  void set_sseed(int i, double v) { std::memcpy(&ksseed(2 * i - 1), &v, sizeof v); }
};
inline Cmrnsd cmrnsd;

} // namespace voran
