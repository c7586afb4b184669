// The biasing cards and the per-region biasing area of the storage pool.
#pragma once
#include <string_view>

namespace voran {

// iarg = -999999999 allocates the per-region biasing area; other values read the cards
// BIASING (WHAT(1)), LOW-BIAS (4), LOW-DOWN (5), WW-FACTO (6), EXPTRANS (7), WW-THRES (8),
// WW-PROFI (9).
void blnini(int iarg, const double* what, std::string_view sdum);

} // namespace voran
