// Units of the user-weighting card and the base of the per-region star and energy accumulators:
// quantity k (1..4) of region ir is the pool double word icmbgn + (k-1)*nregs + ir.
#pragma once

namespace voran {

struct Scexfl {
  int lufrnc = 0;
  int lufden = 0;
  int lufded = 0;
  int lufdeo = 0;
  int icmbgn = 0;
};
inline Scexfl scexfl;

} // namespace voran
