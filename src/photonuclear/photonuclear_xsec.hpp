// Photonuclear cross section of a nucleus and the electromagnetic-dissociation cross section of
// a pair of nuclei.
#pragma once

namespace voran {

// Photonuclear cross section (mb) of the nucleus (numa, numz) at egamma GeV (numa = 0: the
// natural element), the weighted sum of the quasi-deuteron, giant-dipole, Delta and high-energy
// components, each left in phnccm with the sum.
double xtgnuc(double egamma, int numa, int numz);
// Electromagnetic-dissociation cross section (mb) of nucleus idiss of cmelds in the photon field
// of nucleus iemit; fills the pair's interval tables of cmelds and returns in etxeld the
// energy-weighted integral (mb GeV).
double xedbzr(int idiss, int iemit, double& etxeld);

} // namespace voran
