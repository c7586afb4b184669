#include "hadronic/generator_cards.hpp"

#include "input/standin_cards.hpp"

namespace voran {

// Minimal version: the first call initialises the reader; the KORVET card is held.
void hdrinp(const double* what, std::string_view sdum) {
  inpdat.lhdinc = true;
  hold_card("KORVET", what, sdum);
}

// Minimal version: the first call initialises the reader; the DPM-PARA card is held.
void chninp(const double* what, std::string_view sdum) {
  chncmm.lchinc = true;
  hold_card("DPM-PARA", what, sdum);
}

// Minimal version: the event-generator defaults are not set up yet.
void heegdf() {}

} // namespace voran
