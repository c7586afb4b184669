// Ranges of regions or materials of the option cards (first, last, step in three WHATs) and
// the stop for a range that leaves its table.
#pragma once

#include "runtime/intrinsics.hpp"

namespace voran::optcrd {

// First, last and step from w[i], w[i+1], w[i+2]: a first not positive takes `dflt`, a last not
// positive the first, a step not positive 1; the defaults are written back into w.
struct Range {
  int first, last, step;
  bool empty() const { return last < first; }
  // The highest index the loop visits.
  int highest() const { return empty() ? first - 1 : first + (last - first) / step * step; }
};

inline Range range_of(double* w, int i, int dflt) {
  Range r{rt::nint(w[i]), rt::nint(w[i + 1]), rt::nint(w[i + 2])};
  if (r.first <= 0) {
    r.first = dflt;
    w[i] = dflt;
  }
  if (r.last <= 0) {
    r.last = r.first;
    w[i + 1] = r.first;
  }
  if (r.step <= 0) {
    r.step = 1;
    w[i + 2] = 1;
  }
  return r;
}

// Stops the run when the range visits an index above `limit`: a line on the listing and the
// error unit names the card, the kind of index and the limit; then the abort of `routine`.
void check_limit(const Range& r, int limit, const char* card, const char* kind, const char* routine,
                 const char* reason);

} // namespace voran::optcrd
