// The Poisson count of a loss sub-step, shared by the electron and positron fluctuation
// samplers: ipoids in line, the same count from the same uniform number, with the draws of no
// event and those the kept rows of small means settle counted here without a call.
#pragma once
#include "numerics/poisson_rows.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"

namespace voran {

inline int poisson_count(double nu) {
  if (nu > kSmallMeanTop) return ipoids(nu);
  if (nu < 1e-30) return 0;
  const double u = flrndm();
  // u e^nu < 1 holds for every u below 1 - nu, with a margin of a few roundings.
  if (u < (1 - nu) * (1 - 0x1p-50)) return 0;
  // The kept rows first, as the inversion itself does (a mean that is not a number goes on).
  const int k = nu <= kSmallMeanTop ? small_mean_count_unit(nu, u) : -1;
  return k >= 0 ? k : poisson_inverse(nu, u);
}

} // namespace voran
