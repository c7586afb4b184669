// Index of the chains of the current dual-parton-model event: for every chain its entry in the
// event record and its type by the kinds of its two end partons (1 q-aq, 2 aq-q, 3 q-d, 4 d-q,
// 5 aq-ad, 6 ad-aq, 7 d-ad, 8 ad-d, 9 g-g; -1 once a diquark breaking has used it). Cleared
// before each event and filled by the chain statistics, read by the diquark breaking.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int maxchn = 10000; // chains one event can index

struct Dtixch {
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, maxchn}> idxchn{};
  int nchain = 0;
};
inline Dtixch dtixch;

} // namespace voran
