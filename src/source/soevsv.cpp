#include "source/soevsv.hpp"

namespace voran {

// Minimal version: no scoring hook reads the source event yet, so nothing is saved.
void soevsv() {}

} // namespace voran
