// Polarisation vector of the outgoing charged lepton of a charged-current event, from the
// structure-function weights of the channel, in the rest frame of the lepton.
#pragma once

namespace voran {

// vectrp, vectrk: momenta of the target nucleon and of the neutrino in the lepton rest frame;
// polarx the polarisation vector, pmodul its squared length. Quasi-elastic weights from the
// nucleon form factors (qeccpl); parton-model weights at the event's x (dsccpl).
void qeccpl(double qsquar, const double* vectrp, const double* vectrk, double* polarx,
            double& pmodul);
void dsccpl(double qsquar, double wsquar, const double* vectrp, const double* vectrk,
            double* polarx, double& pmodul);

} // namespace voran
