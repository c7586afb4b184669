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
// Lists on unit lunit, for every nucleus of material mmat, where its giant-dipole cross section
// comes from: the tabulated photoabsorption curve of the nuclear data (with its energy range),
// the built-in Lorentzians of the isotope or of the element, or the built-in systematics.
void list_giant_dipole_sources(int mmat, int lunit);
// The photon energy (GeV) below which the nucleus (A, Z) has no photonuclear cross section:
// for a nucleus of the nuclear data the lowest threshold of its emission channels (n, p, d, t,
// 3-He and alpha, the charged ones over their lowered Coulomb barriers), for a free nucleon
// single-pion production, otherwise the neutron's separation energy from the masses.  particle
// names the channel: 1 n, 2 p, 3 d, 4 t, 5 3-He, 6 alpha, 7 a pion.
double photonuclear_threshold(int a, int z, int& particle);

} // namespace voran
