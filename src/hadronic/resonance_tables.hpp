// Set-up of the resonance model's particle, decay-channel and reaction tables at START.
#pragma once

namespace voran {

// Particle and decay-channel tables of the resonance model and the code maps.
void hadden();
// Forgets that hadden has run, as at the start of a run, so that its next call builds the
// tables anew (for tests that build them in a process where a set-up ran before).
void hadden_reset();
// Thresholds, open channels and cumulative channel probabilities of the reaction tables.
void rchanv();

} // namespace voran
