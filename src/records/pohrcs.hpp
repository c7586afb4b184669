// Hard-scattering state of the current sub-collision by process -1..16 (weights, cross sections,
// dsigma/dpT at the cut-off, factors) and the process switches and counters per combination 0..4.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pohrcs {
  static constexpr rt::Dim mp{-1, 16};
  static constexpr rt::Dim ic{0, 4};
  rt::FArray<double, mp> hwgx{};
  rt::FArray<double, mp> hsig{};
  rt::FArray<double, mp> hdpt{};
  rt::FArray<double, mp> hfac{};
  double hecm_last = 0;
  double hq2a_last = 0;
  double hq2b_last = 0;
  int iha_last = 0;
  int ihb_last = 0;
  rt::FArray<int, mp, ic> mh_pro_on{};
  rt::FArray<int, mp, ic> mh_tried{};
  rt::FArray<int, mp, ic> mh_acc_1{};
  rt::FArray<int, mp, ic> mh_acc_2{};
};
inline Pohrcs pohrcs;

} // namespace voran
