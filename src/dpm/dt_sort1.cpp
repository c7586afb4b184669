// Exchange sort of a section of an array of doubles with a parallel index list.
#include "dpm/chain_fusion.hpp"

namespace voran {

void dt_sort1(double* a, int* idx, int /*n*/, int i0, int i1, int mode) {
  if (i1 <= 1) return;
  // Arrays are addressed 1-based: a[i - 1] is a(i). Each pass covers the whole section; a
  // section of n entries needs at most n passes, which bounds the loop.
  const int passes = i1 - i0 + 2;
  for (int pass = 0; pass < passes; ++pass) {
    bool swapped = false;
    for (int i = i0; i <= i1 - 1; ++i) {
      const bool out = mode == 1 ? a[i - 1] > a[i] : a[i - 1] < a[i];
      if (!out) continue;
      const double t = a[i - 1];
      a[i - 1] = a[i];
      a[i] = t;
      const int k = idx[i - 1];
      idx[i - 1] = idx[i];
      idx[i] = k;
      swapped = true;
    }
    if (!swapped) break;
  }
}

} // namespace voran
