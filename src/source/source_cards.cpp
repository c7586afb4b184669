#include "source/source_cards.hpp"

#include "input/standin_cards.hpp"

namespace voran {

// Minimal version: the BEAM card is accepted and held.
void beacrd(const double* what, std::string_view sdum) { hold_card("BEAM", what, sdum); }

// Minimal version: the BEAMPOS card is accepted and held.
void bmpcrd(const double* what, std::string_view sdum) { hold_card("BEAMPOS", what, sdum); }

// Minimal version: the BEAMAXES card is accepted and held.
void bmacrd(const double* what, std::string_view sdum) { hold_card("BEAMAXES", what, sdum); }

// Minimal version: the SOURCE card is accepted and held.
void srccrd(const double* what, std::string_view sdum) { hold_card("SOURCE", what, sdum); }

// Minimal version: the HI-PROPE card is accepted and held.
void hipcrd(const double* what, std::string_view sdum) { hold_card("HI-PROPE", what, sdum); }

// Minimal version: the SPECSOUR card is accepted and held.
void spscrd(const double* what, std::string_view sdum) { hold_card("SPECSOUR", what, sdum); }

// Minimal version: the GCR-SPE card is accepted and held.
void gcrcrd(const double* what, std::string_view sdum) { hold_card("GCR-SPE", what, sdum); }

} // namespace voran
