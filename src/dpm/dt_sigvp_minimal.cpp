// Virtual-photon-proton cross section.
#include "dpm/glauber.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the structure-function and photon/hadron cross sections are not built yet;
// they replace this stop.
double dt_sigvp(double /*x*/, double /*q2*/) {
  flabrt("DT_SIGVP", "VIRTUAL-PHOTON CROSS SECTION NOT AVAILABLE");
}

} // namespace voran
