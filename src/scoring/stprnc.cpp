// Residual nuclei of the run for the residual-nuclei estimators and the decay chains.
#include "scoring/stprnc.hpp"

namespace voran {

// Minimal version: nothing is stored; replaced by the residual-nuclei scoring.
void stprnc(double /*xx*/, double /*yy*/, double /*zz*/, int /*mreg*/, double /*wernc0*/,
            int /*icall*/) {}

} // namespace voran
