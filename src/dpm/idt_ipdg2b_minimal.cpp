// Quarks of a PDG code in the generator's internal numbering.
#include "dpm/hadron_codes.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the quark and diquark code conversions are not built yet; the particle-code
// conversions replace this stop.
int idt_ipdg2b(int /*id*/, int /*nn*/, int /*mode*/) {
  flabrt("IDT_IPDG2B", "QUARK CODES OF PDG CODES NOT AVAILABLE");
}

} // namespace voran
