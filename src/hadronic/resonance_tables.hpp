// Set-up of the resonance model's particle, decay-channel and reaction tables at START.
#pragma once

namespace voran {

// Particle and decay-channel tables of the resonance model and the code maps.
void hadden();
// Thresholds, open channels and cumulative channel probabilities of the reaction tables.
void rchanv();

} // namespace voran
