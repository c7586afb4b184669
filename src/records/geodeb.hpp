// Geometry debugging and message switches.
#pragma once

namespace voran {

struct Geodeb {
  bool ljomes = false; // geometry error messages are printed
  int igprfl = 0;      // geometry print flag (GEOBEGIN WHAT(6))
};
inline Geodeb geodeb;

} // namespace voran
