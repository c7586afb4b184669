#include "scoring/estimator_cards.hpp"

#include "input/standin_cards.hpp"

namespace voran {

// Minimal version: the DETECT card is accepted and held.
void detini(const double* what, std::string_view sdum10) { hold_card("DETECT", what, sdum10); }

// Minimal version: the EVENTDAT card is accepted and held.
void evtdat(const double* what, std::string_view sdum10) { hold_card("EVENTDAT", what, sdum10); }

// Minimal version: the RESNUCLE card is accepted and held.
void rsncli(const double* what, std::string_view sdum10) { hold_card("RESNUCLE", what, sdum10); }

} // namespace voran
