// Initialisation entries of the nucleus-nucleus event generators.
#include "ions/ion_generators.hpp"

namespace voran {

// Minimal version: the dEVO generator is not built; its threshold stays 1e30.
void evqmdi(const double* /*what*/, std::string_view /*sdum*/) {}

// Minimal version: the dual-parton-model generator is not built; its thresholds stay 1e30.
void evdini(const double* /*what*/, std::string_view /*sdum*/) {}

} // namespace voran
