// Delta(1232) production by neutrinos: the double-differential cross section in W and Q^2, the
// weight of the transition to deep-inelastic scattering and the sampling of (W, Q^2).
#pragma once

namespace voran {

// Samples W and Q^2 for the channel in nikncm at the laboratory energy enu; irej counts the
// rejected trials.
void ressam(double enu, double& w, double& qsquar, int& irej);
// dsigma/dW dQ^2 of the channel in nikncm (a shape: its scale enters only ratios).
void nudlds(double enu, double w, double qsquar, double& dsdwq2);
// Weight of the resonance/deep-inelastic transition at W^2: icall 1 the DIS side, 2 the
// resonance side.
double fw2thr(double w2, int icall);
// Envelope constants of the resonance sampler (nurscm).
void resini();

} // namespace voran
