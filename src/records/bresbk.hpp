// Baryon and meson resonance families of the QMD generator: per family (1..8) its highest
// level, the nominal masses, widths and doubled spins of its levels 0..11, and its minimum
// mass (GeV). Baryon families: Delta, nucleon, Lambda, Sigma, Xi, Sigma*, Xi*, Omega.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Bresbk {
  static constexpr rt::Dim lev{0, 11};
  static constexpr rt::Dim fam{1, 8};
  rt::FArray<int, fam> mxbsta{};
  rt::FArray<float, lev, fam> embarr{};
  rt::FArray<float, lev, fam> gambar{};
  rt::FArray<float, fam> embmin = [] {
    rt::FArray<float, fam> v{};
    const float m[8] = {1.079f, 1.079f, 1.34f, 1.34f, 1.46f, 1.34f, 1.46f, 1.82f};
    for (int i = 1; i <= 8; ++i) v(i) = m[i - 1];
    return v;
  }();
  rt::FArray<int, lev, fam> jspbar{};
  rt::FArray<int, fam> mxmsta{};
  rt::FArray<float, lev, fam> emmesr{};
  rt::FArray<float, lev, fam> gammes{};
  rt::FArray<float, fam> emmmin{};
  rt::FArray<int, lev, fam> jspmes{};
};
inline Bresbk bresbk;

} // namespace voran
