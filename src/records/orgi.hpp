// Result of the last tracer step and point search.
#pragma once

namespace voran {

struct Orgi {
  double dist0 = 0; // path length from the tracer's ray start to the end of the requested step
  int markg = 0;    // 1: the last step ended before a boundary, 0: it crossed one
  int nmedg = 0;    // region of the last point or recovery search (-1: none)
};
inline Orgi orgi;

} // namespace voran
