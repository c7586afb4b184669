// Photonuclear interaction event of a real or virtual photon.
#pragma once

namespace voran {

// One interaction of a photon (kproj 7; momentum pnphnc, energy enphnc, direction t) with a
// nucleus of material imat; products after the caller's entries 1..np0 of genstk, fragments in
// fheavy, the residual in resnuc. imat above 1e9: the target nucleus (ibtar, ichtar) and its
// cross section (sgamtt) are already set by the caller. On return imat = -(material). A real
// photon without cross section comes back unchanged as one more entry of the caller's.
void phncev(int kproj, double pnphnc, double enphnc, double txi, double tyi, double tzi,
            double txipol, double tyipol, double tzipol, double wee, int& imat);
// Hadron-table code of what stood in for the photon in the last phncev call: 7 the photon
// itself, 23 a neutral pion, 33, 35, 96 a rho0, omega, phi; 0 when no event was generated.
int phncev_substitute();
// Coherent elastic scattering of hadron-table entry ij on the whole target nucleus (totals of
// cmblnc, target of resnuc) with the exponential slope bslope (GeV^-2) of |t|.
void bselsc(int ij, double bslope, double wee);

} // namespace voran
