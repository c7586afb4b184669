#include "dedx/dpdx.hpp"

namespace voran {

// Minimal version: the stand-in stopping power is computed on demand, no tables are built.
void dpdx() {}

} // namespace voran
