// Exchange sort of a section of an array of doubles with a parallel index list.

namespace voran {

// Minimal version: the event-chain stage's sorting routine replaces this copy when it lands;
// same declaration (arrays 1-based: a[i - 1] is a(i)), ascending for mode 1.
void dt_sort1(double* a, int* idx, int /*n*/, int i0, int i1, int mode) {
  if (i1 <= 1) return;
  const int passes = i1 - i0 + 2; // a section of n entries is in order after n passes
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
