// Inelastic and elastic hadron-nucleus cross sections per material.
#pragma once

namespace voran {

// Inelastic cross section sine (mb) and interaction length ainl (g/cm2, 1e30 when there is no
// inelastic interaction) of particle code it with kinetic energy ekin (GeV) and momentum poo
// (GeV/c) in material mmat.
void siginm(int it, int mmat, double ekin, double poo, double& sine, double& ainl);

// The same for elastic scattering: cross section sel (mb) and interaction length zl (g/cm2).
void sigelm(int kproj, int mmat, double ekin, double poo, double& sel, double& zl);

} // namespace voran
