// Quark contents of the hadrons being formed at a chain break (crqrks): slots 1 and 2 hold the
// hadron or hadrons being formed, slots 0 and -1 the last hadron emitted on the right and on
// the left side of the chain.  Codes 1..6 are the quarks u, d, s, c, b, t, 7..12 their
// antiquarks, 0 an empty third place (a meson).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Crqrks {
  static constexpr rt::Dim slot{-1, 2};
  using Slots = rt::FArray<int, slot>;

  Slots iqurk1{}, iqurk2{}, iqurk3{}; // first, second and third quark of each slot
  int nprtst = 0;                     // number of hadrons being formed (1 or 2)
};
inline Crqrks crqrks;

} // namespace voran
