#include "source/source_cards.hpp"

#include "input/standin_cards.hpp"

namespace voran {

// Minimal version: the GCR-SPE card is accepted and held.
void gcrcrd(const double* what, std::string_view sdum) { hold_card("GCR-SPE", what, sdum); }

} // namespace voran
