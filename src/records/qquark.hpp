// Quantum numbers of the quarks and the quark content of the transport codes.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Qquark {
  static constexpr rt::Dim kQuark{-6, 7}; // quark codes, antiquarks negative, 0 none
  // Three times the charge, three times the baryon number, and the strangeness of each code.
  rt::FArray<int, kQuark> iqechr{}, iqbchr{}, iqschr{};
  // Quark content of transport codes 1..64: (quark, antiquark, 0) for a meson, three quarks for
  // a baryon (antiquarks for an antibaryon), 0 for none; codes 1 u, 2 d, 3 s, 4 c, 5 b, 6 t.
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 64}> mquark{};

  Qquark(); // built-in values (qquark_data.cpp)
  void set_quarks() {
    constexpr int charge[7] = {0, 2, -1, -1, 2, -1, 2}; // 3 q for 0, u, d, s, c, b, t
    for (int q = 1; q <= 6; ++q) {
      iqechr(q) = charge[q];
      iqechr(-q) = -charge[q];
      iqbchr(q) = 1;
      iqbchr(-q) = -1;
    }
    iqschr(3) = -1;
    iqschr(-3) = 1;
  }
};
inline Qquark qquark;

} // namespace voran
