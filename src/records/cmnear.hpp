// Nearest-boundary state of the geometry tracer.
#pragma once

namespace voran {

struct Cmnear {
  double bnnear = 0; // distance to the nearest boundary from the last point, cm
  double dsnear = 0; // distance travelled since it was computed, cm
  bool ldnear = false;
};
inline Cmnear cmnear;

} // namespace voran
