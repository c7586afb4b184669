// Valence quarks of the generator's particles.
#include "dpm/hadron_codes.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the quark contents of hadrons are not built yet; they replace this stop.
int idt_iquark(int /*k*/, int /*idkorv*/) {
  flabrt("IDT_IQUARK", "QUARK CONTENTS OF HADRONS NOT AVAILABLE");
}

} // namespace voran
