// The dual-parton-model generator's one-dimensional histograms: accumulated contents over events
// (dthis1) and the scratch of the current event (dthis2).
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int dthis_maxhis = 10;  // histograms
inline constexpr int dthis_maxpos = 250; // edge positions per histogram (at most 249 bins)

struct Dthis1 {
  // Per component c (1 edge, 2 events with entries, 3 sum of mean x weight, 4 sum of mean^2 x
  // weight, 5 sum of weights, 6 sum of squared weights, 7 entries), histogram and position.
  rt::FArray<double, rt::Dim{1, 7}, rt::Dim{1, dthis_maxhis}, rt::Dim{1, dthis_maxpos}> hist{};
  // (1): events with an entry in range; (2): entries in range.
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, dthis_maxhis}> dentry{};
  rt::FArray<double, rt::Dim{1, dthis_maxhis}> overf{};  // overflow events
  rt::FArray<double, rt::Dim{1, dthis_maxhis}> underf{}; // underflow events
  rt::FArray<int, rt::Dim{1, dthis_maxhis}> ibins{};     // bins
  // 1 linear, 2 user edges (linear), 3 logarithmic, 4 user edges (logarithmic), 0 never booked.
  rt::FArray<int, rt::Dim{1, dthis_maxhis}> iswi{};
  int ihisl = 0; // histograms booked
};
inline Dthis1 dthis1;

struct Dthis2 {
  // Per bin of the current event: entries, sum of the values, sum of the weights.
  rt::FArray<double, rt::Dim{1, 3}, rt::Dim{1, dthis_maxhis}, rt::Dim{1, dthis_maxpos}> tmphis{};
  rt::FArray<double, rt::Dim{1, dthis_maxhis}> tmpufl{}; // pending underflow fills
  rt::FArray<double, rt::Dim{1, dthis_maxhis}> tmpofl{}; // pending overflow fills
};
inline Dthis2 dthis2;

} // namespace voran
