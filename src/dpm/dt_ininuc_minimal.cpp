// Nucleons of projectile or target into the event record.
#include "dpm/event_stages.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the nucleon configurations with Fermi momenta are not built yet; they replace this stop.
void dt_ininuc(int /*id*/, int /*nmass*/, int /*nch*/, double* /*coord*/, int* /*js*/, int /*imode*/) { flabrt("DT_ININUC", "NUCLEON CONFIGURATIONS NOT AVAILABLE"); }

} // namespace voran
