#include "cascade/cascade_standins.hpp"

namespace voran {

// Minimal version: coalescence is not active yet; no cluster is formed.
void clscst(double /*wee*/, bool /*lrcstp*/) {}

// Minimal version: coalescence is not active yet; the candidate is left as filled.
void clscsm(int /*mpclsc*/) {}

} // namespace voran
