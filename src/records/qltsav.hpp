// Saved state of the quality-factor weighting qltwei: the reference material whose linear
// energy transfer gives the quality factor, and a region filled with it at nominal density,
// fixed at the first call for the whole run.
#pragma once

namespace voran {

struct Qltsav {
  bool lfirst = true; // the reference is not chosen yet
  int matlet = 0;     // reference material
  int mrglet = 0;     // region of the reference material at nominal density
};
inline Qltsav qltsav;

} // namespace voran
