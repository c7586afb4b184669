// Photonuclear cross section of a nucleus and the electromagnetic-dissociation cross section of
// a pair of nuclei.
#pragma once

namespace voran {

// Photonuclear cross section (mb) of the nucleus (numa, numz) at egamma GeV (numa = 0: the
// natural element), the weighted sum of the quasi-deuteron, giant-dipole, Delta and high-energy
// components, each left in phnccm with the sum.
double xtgnuc(double egamma, int numa, int numz);
// Factor in [0, 1] that switches a cross section on above its threshold ethr (GeV): a parabola
// from 0 at ethr to 1 at ethr + dE, dE = min(max(5 MeV / A^(1/3), ethr / 2), 2 (ethr - eth0)),
// with eth0 a lower reference threshold (the giant-dipole one, or 0).
double xtgthr(double egev, double ethr, double eth0, int numa);
// Electromagnetic-dissociation cross section (mb) of nucleus idiss of cmelds in the photon field
// of nucleus iemit; fills the pair's interval tables of cmelds and returns in etxeld the
// energy-weighted integral (mb GeV).
double xedbzr(int idiss, int iemit, double& etxeld);

} // namespace voran
