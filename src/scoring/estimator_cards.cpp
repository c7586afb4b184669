#include "scoring/estimator_cards.hpp"

#include "input/standin_cards.hpp"

namespace voran {

// Minimal version: the USRBDX card is accepted and held.
void usrbdx(const double* what, std::string_view sdum10) { hold_card("USRBDX", what, sdum10); }

// Minimal version: the USRTRACK card is accepted and held.
void usrtrk(const double* what, std::string_view sdum10) { hold_card("USRTRACK", what, sdum10); }

// Minimal version: the USRCOLL card is accepted and held.
void usrcll(const double* what, std::string_view sdum10) { hold_card("USRCOLL", what, sdum10); }

// Minimal version: the USRYIELD card is accepted and held.
void usryld(const double* what, std::string_view sdum10) { hold_card("USRYIELD", what, sdum10); }

} // namespace voran
