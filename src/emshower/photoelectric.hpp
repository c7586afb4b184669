// Photoelectric absorption of the photon on top of the shower stack: the photoelectron with its
// Sauter angle and polarisation-dependent azimuth, the binding energy deposited or relaxed into
// fluorescence X-rays and an Auger electron, the atom's recoil. Energies in MeV.
#pragma once

namespace voran {

// Absorption with the element and shell chosen from the partial cross sections and atomic
// de-excitation of the vacancy. lsgphe: sgphea already holds the medium's macroscopic
// photoelectric cross section at the photon energy (and sigpho's partial cross sections are
// current); otherwise the medium's share table chooses, or sigpho where it cannot. flecut, flpcut:
// electron total-energy and photon cuts. iblobe = 1: absorbed without a photoelectron.
void photfl(bool lsgphe, double sgphea, double flecut, double flpcut, int mmat, int& iblobe);
// Absorption with the medium's average K-edge energy deposited on the spot.
void photo(int mmat, double flecut, int& iblobe);
// Numbers of fluorescence X-rays and Auger electrons of the last photfl call (0 after photo).
int photel_nxray();
int photel_nauger();
// Value of a tabulated inverse cumulative distribution at probability rnprob (0 <= rnprob < 1):
// xindis(0:nbin) the values at probabilities i/nbin, dxinds(0:nbin) their derivatives with
// respect to i (>= 1e30 at an end: infinite slope, a power law of exponents gamma0, gamma1).
double randig(double rnprob, const double* xindis, const double* dxinds, double gamma0,
              double gamma1, int nbin);

} // namespace voran
