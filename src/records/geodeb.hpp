// Geometry debugging and message switches.
#pragma once

namespace voran {

struct Geodeb {
  bool ljomes = false; // geometry error messages are printed
  int igprfl = 0;      // geometry print flag (GEOBEGIN WHAT(6))
  int linegm = 0;      // line counter of the tracking's error printouts
  int nfromm = 0;      // code of the routine that made the current geometry call
};
inline Geodeb geodeb;

} // namespace voran
