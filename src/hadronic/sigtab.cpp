#include "hadronic/sigtab.hpp"

namespace voran {

// Minimal version: the stand-in cross sections are constant per material, nothing to tabulate.
void sigtab() {}

} // namespace voran
