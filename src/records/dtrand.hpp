// The dual-parton-model generator's own lagged random-number state (a 97-entry lagged
// subtractive generator with a 24-bit arithmetic correction). The embedded generators draw from
// the host's sequence; this state is only seeded, saved, restored and exercised.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtrand {
  rt::Vec<double, 97> u{}; // the lag table
  double c = 0;            // running correction
  double cd = 0;           // its decrement
  double cm = 0;           // its modulus
  int i = 0;               // long-lag pointer
  int j = 0;               // short-lag pointer
};
inline Dtrand dtrand;

} // namespace voran
