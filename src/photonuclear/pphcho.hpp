// Photonuclear macroscopic cross section of a material.
#pragma once

namespace voran {

// With lpphch false: pphnsg is the photonuclear macroscopic cross section (per cm) of material
// mmat for photons of energy ekin (GeV).
void pphcho(double ekin, int mmat, double& pphnsg, bool lpphch);

} // namespace voran
