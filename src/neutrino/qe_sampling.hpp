// Sampling of Q^2 of a quasi-elastic neutrino-nucleon event under an envelope built anew for
// each event from a few values of dsigma/dQ^2: flat up to the maximum, with a dipole tail when
// the cross section falls steeply.
#pragma once

namespace voran {

// Samples q2nikn and omcsnk for the channel in nikncm; ismpln the number of trials.
void doqenc(int& ismpln);
// The envelope: end of the flat part, its height (1e-38 cm^2/GeV^2), whether it is flat over the
// whole range, the tail N/(1 + b Q^2)^2 (ovrlnr, ovrmsq) fitted at qsqmsq, the safety factor.
void apqenc(double& q2qemx, double& fqemax, bool& lq2flt, double& ovrlnr, double& ovrmsq,
            double& qsqmsq, double& sftyqe);

} // namespace voran
