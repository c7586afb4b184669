// Minimal version: no hadronic cross-section tables exist yet, so there is nothing to set up.
#include "hadronic/shxini.hpp"

namespace voran {

void shxini(int k) { (void)k; }

} // namespace voran
