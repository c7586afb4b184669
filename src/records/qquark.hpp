// Quark tables (qquark), indexed by quark code -6..7: 1..6 the quarks u, d, s, c, b, t,
// negative codes their antiquarks, 0 none; code 7 is a pseudo-quark with no properties.
// mquark holds the quark content of each transport particle code (0 until its generator
// fills it).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Qquark {
  static constexpr rt::Dim code{-6, 7};
  using PerCode = rt::FArray<int, code>;

  PerCode iqechr{}; // charge in thirds of the elementary charge
  PerCode iqbchr{}; // baryon number in thirds
  PerCode iqschr{}; // strangeness
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 64}> mquark{}; // constituents per particle code

  Qquark() {
    static constexpr int charge3[] = {0, 2, -1, -1, 2, -1, 2}; // 0, u, d, s, c, b, t
    for (int q = 1; q <= 6; ++q) {
      iqechr(q) = charge3[q];
      iqechr(-q) = -charge3[q];
      iqbchr(q) = 1;
      iqbchr(-q) = -1;
    }
    iqschr(3) = -1;
    iqschr(-3) = 1;
  }
};
inline Qquark qquark;

} // namespace voran
