// Mean numbers of cuts of the last cut-probability column: soft, hard, enhanced triple-pomeron
// and loop, enhanced double-pomeron, and one spare.
#pragma once

namespace voran {

struct Point2 {
  double averi = 0;
  double averk = 0;
  double averl = 0;
  double averm = 0;
  double avern = 0;
};
inline Point2 point2;

} // namespace voran
