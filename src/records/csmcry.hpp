// Cosmic-ray set-up switches read outside the cosmic-ray source.
#pragma once

namespace voran {

struct Csmcry {
  bool lgmfld = false; // the magnetic field is the geomagnetic one
};
inline Csmcry csmcry;

} // namespace voran
