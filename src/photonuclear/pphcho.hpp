// Photonuclear macroscopic cross section of a material and the choice of the target nucleus.
#pragma once

namespace voran {

// pphnsg: the photonuclear macroscopic cross section (per cm) of material mmat for photons of
// energy ekin (GeV). With lpphch true and a positive cross section, also chooses the nucleus
// hit (ibtar, ichtar of resnuc, icriso(2) of ncsfta) and leaves its components in phnccm.
void pphcho(double ekin, int mmat, double& pphnsg, bool lpphch);
// The same for the shower's photon transport, with the photon's interaction-length biasing
// factor |biasin(7)| and the material's biasing switch.
void pphwyd(double ekin, int mmat, double& pphnsg, bool lpphch, double& biawyd, bool& libwyd);

} // namespace voran
