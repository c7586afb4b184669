// The Poisson count of a loss sub-step, shared by the electron and positron fluctuation
// samplers: ipoids in line, the same count from the same uniform number, with the draws of no
// event and those the kept rows of small means settle counted here without a call. And the
// chained rejection of their close collisions on uniform numbers read in place.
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

// The next nvect >= 1 uniform numbers of the generator, as flrnlp draws them: in place in the
// block generated ahead when it holds them all (the count and the position in the block moved
// on as flrnlp moves them), else copied into spare by flrnlp. The numbers stay valid until the
// next draw.
template <int N>
[[gnu::always_inline]] inline const double* uniform_batch(int nvect, double (&spare)[N]) {
  Rm64cm& g = rm64cm;
  const std::int32_t k = g.ibuf;
  if (nvect > g.nbuf - k) [[unlikely]] {
    flrnlp(spare, nvect);
    return spare;
  }
  g.ibuf = k + nvect;
  g.ntot += nvect;
  return g.buf + k;
}

// chained_sum (numerics/chained_rejection.hpp) on batches read in place: the same batches of
// N - 1 candidates and their numbers, each acceptance number rescaled into the next candidate's,
// the accepted candidates added to sum; value and accept draw no number.
template <int N, class Value, class Accept>
[[gnu::always_inline]] inline double chained_sum_in_place(int n, double (&spare)[N], Value value,
                                                          Accept accept, double sum) {
  constexpr int kPerBatch = N - 1;
  for (int left = n; left > 0; left -= kPerBatch) {
    const int nb = left < kPerBatch ? left : kPerBatch;
    const double* buffer = uniform_batch(nb + 1, spare);
    double u = buffer[0];
    for (int i = 1; i <= nb; ++i) {
      const double t = value(u);
      const double a = accept(t);
      const double w = buffer[i];
      if (w < a) {
        sum += t;
        u = w / a;
      } else {
        u = (w - a) / (1 - a);
      }
    }
  }
  return sum;
}

// chained_sum_below (numerics/chained_rejection.hpp) on batches read in place: candidates above
// tmax dropped (the next one taking a fresh number), the others accepted with accept(t); a fresh
// number taken for a candidate the batch does not have is drawn already and left unused.
template <int N, class Value, class Accept>
[[gnu::always_inline]] inline double chained_sum_below_in_place(int n, double (&spare)[N],
                                                                double tmax, Value value,
                                                                Accept accept, double sum) {
  constexpr int kPerBatch = N - 1;
  for (int left = n; left > 0; left -= kPerBatch) {
    const int nb = left < kPerBatch ? left : kPerBatch;
    const double* buffer = uniform_batch(nb + 1, spare);
    double u = buffer[0];
    int k = 1;
    for (int i = 0; i < nb; ++i) {
      const double t = value(u);
      if (t > tmax) {
        u = buffer[k++];
        continue;
      }
      const double a = accept(t);
      const double w = buffer[k++];
      if (w < a) {
        sum += t;
        u = w / a;
      } else {
        u = (w - a) / (1 - a);
      }
    }
  }
  return sum;
}

} // namespace voran
