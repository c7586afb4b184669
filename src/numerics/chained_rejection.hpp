// The chained rejection of sample_chained summed in line, for candidates that are never
// negative: the same batches of uniform numbers (the buffer's size less one candidates a
// batch), each acceptance number rescaled into the next candidate's number, the accepted
// candidates added to a running sum.  The loss samplers call these in line so that their
// callers keep their quantities in registers across them.
#pragma once
#include "numerics/random.hpp"

namespace voran {

// n candidates value(u), each accepted with accept(t), none dropped.
template <int N, class Value, class Accept>
[[gnu::always_inline]] inline double chained_sum(int n, double (&buffer)[N], Value value,
                                                 Accept accept, double sum) {
  constexpr int kPerBatch = N - 1;
  for (int left = n; left > 0; left -= kPerBatch) {
    const int nb = left < kPerBatch ? left : kPerBatch;
    flrnlp(buffer, nb + 1);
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

// n candidates value(u), those above tmax dropped (the next one taking a fresh number), the
// others accepted with accept(t).  A fresh number taken for a candidate the batch does not
// have is drawn already and left unused.
template <int N, class Value, class Accept>
[[gnu::always_inline]] inline double chained_sum_below(int n, double (&buffer)[N], double tmax,
                                                       Value value, Accept accept, double sum) {
  constexpr int kPerBatch = N - 1;
  for (int left = n; left > 0; left -= kPerBatch) {
    const int nb = left < kPerBatch ? left : kPerBatch;
    flrnlp(buffer, nb + 1);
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
