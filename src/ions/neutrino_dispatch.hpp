// The neutrino branch of the nuclear-interaction dispatcher: a coded neutrino request (particle
// code x 10000 + flag word) is set up on its target nucleus and run through the intranuclear
// cascade, again from the target choice while the cascade rejects the interaction.
#pragma once

namespace voran {

void precll_neutrino(int ijij, double pooo, double ekee, double txx, double tyy, double tzz,
                     double we, int imat);

// The per-attempt reset of the records that every attempt of the dispatcher starts from.
void precll_reset_attempt();

} // namespace voran
