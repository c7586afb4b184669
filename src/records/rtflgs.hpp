// Flag of the last sampled ionisation loss: set when the loss came from the cumulant
// expansion of many soft collisions rather than from collisions sampled one by one.
#pragma once

namespace voran {

struct Rtflgs {
  bool lrtcml = false; // the last loss was sampled through its cumulants
};
inline Rtflgs rtflgs;

} // namespace voran
