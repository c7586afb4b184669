// The chained rejection of sample_chained summed in line, for candidates that are never
// negative: the same batches of uniform numbers (the buffer's size less one candidates a
// batch), each acceptance number rescaled into the next candidate's number, the accepted
// candidates added to a running sum.  The batches are read in place in the generator's block
// where it holds them, the buffer serving only where a batch crosses the block's end.  The loss
// samplers call these in line so that their callers keep their quantities in registers across them.
#pragma once
#include "numerics/random.hpp"

namespace voran {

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

// n candidates value(u) on batches read in place: the same batches of N - 1 candidates and
// their numbers, each acceptance number rescaled into the next candidate's, the accepted
// candidates added to sum; value and accept draw no number.  With kCut, candidates above tmax
// are dropped (the next one taking a fresh number); a fresh number taken for a candidate the
// batch does not have is drawn already and left unused.
template <bool kCut, int N, class Value, class Accept>
[[gnu::always_inline]] inline double chained_sum_cut(int n, double (&spare)[N], double tmax,
                                                     Value value, Accept accept, double sum) {
  constexpr int kPerBatch = N - 1;
  for (int left = n; left > 0; left -= kPerBatch) {
    const int nb = left < kPerBatch ? left : kPerBatch;
    const double* buffer = uniform_batch(nb + 1, spare);
    double u = buffer[0];
    int k = 1;
    for (int i = 0; i < nb; ++i) {
      const double t = value(u);
      if constexpr (kCut) {
        if (t > tmax) {
          u = buffer[k++];
          continue;
        }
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

// n candidates value(u), each accepted with accept(t), none dropped.
template <int N, class Value, class Accept>
[[gnu::always_inline]] inline double chained_sum(int n, double (&spare)[N], Value value,
                                                 Accept accept, double sum) {
  return chained_sum_cut<false>(n, spare, 0.0, value, accept, sum);
}

// n candidates value(u), those above tmax dropped, the others accepted with accept(t).
template <int N, class Value, class Accept>
[[gnu::always_inline]] inline double chained_sum_below(int n, double (&spare)[N], double tmax,
                                                       Value value, Accept accept, double sum) {
  return chained_sum_cut<true>(n, spare, tmax, value, accept, sum);
}

} // namespace voran
