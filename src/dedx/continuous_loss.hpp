// Continuous energy loss of a charged hadron, muon or ion over a step: the mean momentum loss
// integrated along the step, or, in materials with ionisation fluctuations, a sampled loss per
// sub-step with explicit deposition points where the material asks for them.
#pragma once

#include <limits>

namespace voran {

// Stopping powers that the caller has just had from dedx for the particle, material and
// effective charge of the step, with the run's non-ionising flags (its result and its three
// rates dedxnl, dedxnr, dedxdp), at momenta p0 and p1: the loss takes them in place of asking
// dedx again at the same momentum. A momentum that is not a number marks a rate not given.
struct KnownRates {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  double p0 = kNone, r0 = 0, n0 = 0, rn0 = 0, d0 = 0;
  double p1 = kNone, r1 = 0, n1 = 0, rn1 = 0, d1 = 0;
};

// Energy lost by particle ij (effective charge zeff) over step (path times density factor, cm)
// in material imat: pla is the momentum at the start and becomes the momentum at the end, eke
// is the kinetic energy at the start, deke the kinetic energy lost; step comes back shorter
// when the particle falls below 0.9 times its momentum threshold inside it. deniel, denire,
// derdpa: the step's non-ionising energy loss, its restricted part and the damage energy, all
// 0 unless they are scored.
void enion(int ij, double zeff, double& pla, double eke, double& step, int imat, double& deke,
           double& deniel, double& denire, double& derdpa, const KnownRates* known = nullptr);

// The fluctuating case of enion: returns the sampled kinetic energy lost; step is not changed.
// A particle that stops inside the step comes back with pla = 0 and loses all of eke.
double enionf(int ij, double zeff, double& pla, double eke, double step, int imat, double& deniel,
              double& denire, double& derdpa, const KnownRates* known = nullptr);

} // namespace voran
