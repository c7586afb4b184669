// The reader of the biasing cards and the preparation of the storage pool for them.
#pragma once
#include <string_view>

namespace voran {

// Selector of the preparation call, made once before the first card that may need the pool.
inline constexpr int kBlniniPrepare = -999999999;

// iarg = kBlniniPrepare allocates the region density-scaling area at the bottom of the pool;
// otherwise it reads one card: BIASING (iarg = WHAT(1) rounded: 0 all particle families,
// 1 hadrons and muons, 2 electromagnetic, 3 low-energy neutrons, negative particle-wise
// modifiers), LOW-BIAS (4), LOW-DOWN (5), WW-FACTO (6), EXPTRANS (7), WW-THRES (8),
// WW-PROFI (9).  Region-wise values go to temporary areas at the top of the pool, which blnset
// turns into the final areas at START.  what holds WHAT(1..6), sdum the card's word.
void blnini(int iarg, const double* what, std::string_view sdum);

} // namespace voran
