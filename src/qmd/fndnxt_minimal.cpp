// The next collision or decay of the current step.
#include "qmd/qmd_evolve.hpp"

namespace voran {

// Minimal version: with no collision list and no decay times nothing happens before the end of
// the step; the search of the generator's propagation replaces it.
void fndnxt(int& ind, int& iwhat) {
  ind = 0;
  iwhat = 0;
}

} // namespace voran
