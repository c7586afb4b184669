// Transport of electrons and positrons on the shower stack (electr is declared with the other
// shower services).
#pragma once

namespace voran {

// Weight window of region ircur for the electron (jtrack 3) or positron (4) on top of the
// shower stack at its start: Russian roulette below the window, splitting into halves (at most
// three) above it; a negative lower bound switches both off. False when the particle was
// rouletted away (and popped).
bool electron_weight_window(int ircur, int jtrack);

} // namespace voran
