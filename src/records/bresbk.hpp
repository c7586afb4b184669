// Resonance families of the QMD generator: for the eight baryon families (Delta, nucleon,
// Lambda, Sigma, Xi, Sigma*, Xi*, Omega) and the eight meson families, the highest level, the
// nominal masses and widths of levels 0..11 (GeV), the lowest mass of an excited state and twice
// the spin of each level.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Bresbk {
  static constexpr rt::Dim lev{0, 11};
  static constexpr rt::Dim fam{1, 8};
  rt::Vec<int, 8> mxbsta{};
  rt::FArray<float, lev, fam> embarr{}, gambar{};
  rt::Vec<float, 8> embmin = [] {
    rt::Vec<float, 8> v{};
    const float m[8] = {1.079f, 1.079f, 1.34f, 1.34f, 1.46f, 1.34f, 1.46f, 1.82f};
    for (int i = 0; i < 8; ++i) v.data()[i] = m[i];
    return v;
  }();
  rt::FArray<int, lev, fam> jspbar{};
  rt::Vec<int, 8> mxmsta{};
  rt::FArray<float, lev, fam> emmesr{}, gammes{};
  rt::Vec<float, 8> emmmin{};
  rt::FArray<int, lev, fam> jspmes{};
};
inline Bresbk bresbk;

} // namespace voran
