// Two-photon annihilation of the positron on top of the shower stack with an atomic electron at
// rest: in flight, the photon angle sampled in the centre-of-mass system and boosted to the
// laboratory; at rest, two photons of one electron mass back to back with perpendicular linear
// polarisations, optionally sent preferentially along a chosen direction with a compensating
// weight. The positron's entry becomes the first photon, the second photon is pushed on top.
#pragma once

namespace voran {

// Annihilation in flight of the top positron of wydstk; mmat, the shower medium, does not enter
// the sampling.
void annflg(int mmat);
// Annihilation at rest of the top positron of wydstk.
void annrst();

} // namespace voran
