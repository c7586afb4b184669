// Set-up of the resonance model's particle, decay-channel and reaction tables at START.
#pragma once

namespace voran {

// Particle and decay-channel tables of the resonance model and the code maps.
void hadden();
// Makes the next hadden call build the tables again, as the first call of a run does (a new
// run in the same process, and tests that build the tables from a hadron table of their own).
void hadden_reset();
// Thresholds, open channels and cumulative channel probabilities of the reaction tables.
void rchanv();

} // namespace voran
