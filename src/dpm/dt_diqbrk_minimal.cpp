// Diquark breaking of the chains.
#include "dpm/chains.hpp"
#include "runtime/stop.hpp"
namespace voran {

// Minimal version: diquark breaking is not built yet; reached only with a positive sea-diquark popcorn probability, it stops naming itself until the diquark-breaking treatment replaces it.
void dt_diqbrk() { rt::stop_error(" DT_DIQBRK: diquark breaking not available ! "); }

} // namespace voran
