// Hard-scattering tables per process -1..16, energy point, two virtuality points and slot 0..4:
// normalisation, weight maxima, cross sections and dsigma/dpT, with their grids and numbers of used
// points.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pohtab {
  static constexpr rt::Dim mp{-1, 16};
  static constexpr rt::Dim sl{0, 4};
  rt::FArray<double, mp, rt::Dim{1, 20}, rt::Dim{1, 10}, rt::Dim{1, 10}, sl> hfac_tab{};
  rt::FArray<double, mp, rt::Dim{1, 20}, rt::Dim{1, 10}, rt::Dim{1, 10}, sl> hwgx_tab{};
  rt::FArray<double, mp, rt::Dim{1, 20}, rt::Dim{1, 10}, rt::Dim{1, 10}, sl> hsig_tab{};
  rt::FArray<double, mp, rt::Dim{1, 20}, rt::Dim{1, 10}, rt::Dim{1, 10}, sl> hdpt_tab{};
  rt::FArray<double, rt::Dim{1, 10}, sl> hq2a_tab{};
  rt::FArray<double, rt::Dim{1, 10}, sl> hq2b_tab{};
  rt::FArray<double, rt::Dim{1, 20}, sl> hecm_tab{};
  rt::FArray<int, sl> ih_q2a_up{};
  rt::FArray<int, sl> ih_q2b_up{};
  rt::FArray<int, sl> ih_ecm_up{};
};
inline Pohtab pohtab;

} // namespace voran
