// Least versions of the generator set-up entries that the interaction-model set-up calls,
// until the resonance-model tables and the parameter cards are built.
#include "hadronic/generator_cards.hpp"
#include "hadronic/resonance_tables.hpp"

namespace voran {

// Minimal version: the KORVET parameters keep their build-time values.
void hdrini() {}

// Minimal version: the resonance model's tables are the hadron table itself.
void hadden() {}

// Minimal version: the reaction tables are not adjusted.
void rchanv() {}

// Minimal version: the DPM-PARA parameters keep their build-time values.
void chnini() {}

} // namespace voran
