// Cut-probability tables per particle combination 1..4 and energy index 1..20: the cumulative
// probabilities of i soft and k hard cuts (entry (0,0) minus the reggeon share of soft cuts),
// the energies of the columns, and the numbers of energies and of soft and hard cuts tabulated.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Poprob {
  static constexpr rt::Dim n20{0, 20};
  rt::FArray<float, rt::Dim{1, 4}, rt::Dim{1, 20}, n20, n20> prob{};
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 20}> eptab{};
  int ieemax = 0;
  int imax = 0;
  int kmax = 0;
};
inline Poprob poprob;

} // namespace voran
