// Nearest-boundary state of the geometry tracer.
#pragma once

namespace voran {

struct Cmnear {
  double bnnear = 0;   // distance from the ray start to the surface of the body last traced, cm
  double dsnear = 0;   // smallest bnnear of the bodies tested: no boundary lies closer, cm
  bool ldnear = false; // dsnear is meaningful
};
inline Cmnear cmnear;

} // namespace voran
