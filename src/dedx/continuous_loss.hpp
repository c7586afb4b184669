// Continuous energy loss of a charged hadron, muon or ion over a step: the mean momentum loss
// integrated along the step, or, in materials with ionisation fluctuations, a sampled loss per
// sub-step with explicit deposition points where the material asks for them.
#pragma once

namespace voran {

// Energy lost by particle ij (effective charge zeff) over step (path times density factor, cm)
// in material imat: pla is the momentum at the start and becomes the momentum at the end, eke
// is the kinetic energy at the start, deke the kinetic energy lost; step comes back shorter
// when the particle falls below 0.9 times its momentum threshold inside it. deniel, denire,
// derdpa: the step's non-ionising energy loss, its restricted part and the damage energy, all
// 0 unless they are scored.
void enion(int ij, double zeff, double& pla, double eke, double& step, int imat, double& deke,
           double& deniel, double& denire, double& derdpa);

// The fluctuating case of enion: returns the sampled kinetic energy lost; step is not changed.
// A particle that stops inside the step comes back with pla = 0 and loses all of eke.
double enionf(int ij, double zeff, double& pla, double eke, double step, int imat, double& deniel,
              double& denire, double& derdpa);

} // namespace voran
