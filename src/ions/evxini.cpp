#include "ions/evxini.hpp"

namespace voran {

// Minimal version: the nucleus-nucleus generators are not built yet, nothing to initialise.
void evxini(const double* /*whatev*/, std::string_view /*sdumev*/) {}

} // namespace voran
