// Hard-scattering tables of a particle combination over its energy range.
#include "photohadron/cross_sections.hpp"

namespace voran {

// Minimal version: no hard-scattering table is built; the slot keeps its cleared tables (its
// first energy stays 0, so the Born graphs integrate the hard part directly) until the
// hard-scattering tables replace it.
void wkt_harmci(int ip, double emax) { (void)ip, (void)emax; }

} // namespace voran
