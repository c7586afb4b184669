// Quark quantum numbers (qquark): three times the charge, three times the baryon number and the
// strangeness, twice the isospin projection, charm, bottom and top of each quark code (1 u, 2 d, 3
// s, 4 c, 5 b, 6 t; negative for antiquarks; 0 and 7 none), and the quark content mquark(j, code)
// of every transport code 1..64 (a meson as quark, antiquark, 0; 0 throughout for particles without
// quarks).
#pragma once
#include "records/qquark_data.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Qquark {
  static constexpr rt::Dim kq{-6, 7};
  rt::FArray<int, kq> iqechr{}; // three times the charge
  rt::FArray<int, kq> iqbchr{}; // three times the baryon number
  rt::FArray<int, kq> iqschr{}; // strangeness
  rt::FArray<int, kq> iqichr{}; // twice the isospin projection
  rt::FArray<int, kq> iqcchr{}; // charm
  rt::FArray<int, kq> iquchr{}; // bottom
  rt::FArray<int, kq> iqtchr{}; // top
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 64}> mquark{};

  Qquark() {
    constexpr int ech[7] = {0, 2, -1, -1, 2, -1, 2};
    for (int q = 1; q <= 6; ++q) {
      iqechr(q) = ech[q];
      iqechr(-q) = -ech[q];
      iqbchr(q) = 1;
      iqbchr(-q) = -1;
    }
    iqschr(3) = -1;
    iqschr(-3) = 1;
    iqichr(1) = 1;
    iqichr(-1) = -1;
    iqichr(2) = -1;
    iqichr(-2) = 1;
    iqcchr(4) = 1;
    iqcchr(-4) = -1;
    iquchr(5) = -1;
    iquchr(-5) = 1;
    iqtchr(6) = 1;
    iqtchr(-6) = -1;
    for (int k = 1; k <= 64; ++k)
      for (int j = 1; j <= 3; ++j) mquark(j, k) = qquark_data::mquark[k - 1][j - 1];
  }
};
inline Qquark qquark;

} // namespace voran
