// Listing of changed string-package parameters.
#include "dpm/dpm_setup.hpp"

namespace voran {

// Minimal version: the listing of the string-package parameters that differ from their first
// values is not built yet; the listing routine replaces this empty entry.
void dt_jspara(int /*mode*/) {}

} // namespace voran
