// Wounded and spectator nucleons for the residual nuclei.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the scan of wounded and spectator nucleons is not built yet; the
// residual-nucleus stage replaces this stop.
void dt_scn4ba() { flabrt("DT_SCN4BA", "RESIDUAL-NUCLEUS NUCLEON SCAN NOT AVAILABLE"); }

} // namespace voran
