// Ranges of regions or materials of the option cards (first, last, step in three WHATs) and
// the stop for a range that leaves its table.
#pragma once

#include <algorithm>
#include <string_view>

#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"

namespace voran::optcrd {

// An index or step of a range (first, last, step) taken from a WHAT: rounded and held within
// +-1e9.  Every table is far smaller, so a held value still fails the table checks, while
// first + step and last - first stay integers whatever the card holds.
inline constexpr int kIndexBound = 1000000000;
inline int range_index(double w) { return std::clamp(rt::nint(w), -kIndexBound, kIndexBound); }

// First, last and step from w[i], w[i+1], w[i+2]: a first not positive takes `dflt`, a last not
// positive the first, a step not positive 1; the defaults are written back into w.
struct Range {
  int first, last, step;
  bool empty() const { return last < first; }
  // The highest index the loop visits.
  int highest() const { return empty() ? first - 1 : first + (last - first) / step * step; }
};

inline Range range_of(double* w, int i, int dflt) {
  Range r{range_index(w[i]), range_index(w[i + 1]), range_index(w[i + 2])};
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

// Materials first, first + step, ... towards last; the step may be negative.
struct Span {
  int first, last, step;
  bool empty() const { return step > 0 ? last < first : last > first; }
  int final() const { return first + (last - first) / step * step; }
  template <typename F>
  void each(F&& f) const {
    if (empty()) return;
    for (int m = first; step > 0 ? m <= last : m >= last; m += step) f(m);
  }
};

// The material range of the cards whose step may run downwards, in w[3], w[4], w[5]: a first
// below 1 takes 3, a last rounding to 0 takes the first, a step rounding to 0 takes 1; the
// defaults are written back.
Span signed_span(double* w);

// Stops the run before anything is stored when the range leaves the materials 1..710.
void check_span(const Span& r, const char* card, const char* routine);

// A message on the listing and the error unit naming the card, the kind of index, the value and
// the limits; then the abort of `routine`.
[[noreturn]] void out_of_table(const char* card, const char* kind, int value, const char* limits,
                               const char* routine, const char* reason);

// Stops the run when WHAT(k) (1-based) of a card exceeds `limit` in magnitude: a line on the
// listing and the error unit names the card, the WHAT and its value; then the abort of
// `routine` with the reason "<card> WHAT(k) OUT OF RANGE".  For values that arithmetic would
// square or scale beyond the double range, refused where the card is read.
void check_magnitude(const double* what, int k, double limit, const char* card,
                     const char* routine);

// The SDUM of a card: equal to a word (blank padded), holding it, or beginning with it.
inline bool is(std::string_view sdum, std::string_view word) {
  return rt::compare_padded(sdum, word) == 0;
}
inline bool has(std::string_view sdum, std::string_view word) {
  return rt::index_of(sdum, word) > 0;
}
inline bool starts(std::string_view sdum, std::string_view word) {
  return sdum.substr(0, word.size()) == word;
}

} // namespace voran::optcrd
