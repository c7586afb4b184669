// Electron-pair production by shower photons in the field of the nucleus or of the atomic
// electrons: the screened Bethe-Heitler energy sharing with Coulomb correction, the Migdal
// suppression, the lepton angles and the recoil of the atom. Energies in MeV.
#pragma once

namespace voran {

// pair(mmat, iprflg, lrejec) and pairmu are declared with the other photon interactions in
// shower_services.hpp.

// Energy-sharing distribution d sigma / du (millibarn) of a photon of energy ephot whose
// positron takes the fraction ufrac, element iz; iflg 1 nucleus, 0 both fields, other the atomic
// electrons alone. lzinit recomputes the threshold quantities for (ephot, iz) first.
double prdsdu(double ephot, double ufrac, double deltai, int iz, bool lzinit, int iflg);
// Screening functions of the nucleus (ph*) and of the atomic electrons (ps*) at delta (MeV).
double ph1scr(double delta, int iz);
double ph2scr(double delta, int iz);
double ps1scr(double delta, int iz);
double ps2scr(double delta, int iz);
// Smallest momentum transfer to the atom (MeV/c) when the first lepton takes the fraction ufrac.
double prdlmn(double ephot, double ufrac);
// A sampled tan^2(theta/2) of a lepton of Lorentz factor gammth (opbeta = 1 + beta,
// ombeta = 1 - beta) from the density 1/(1 - beta cos theta)^2, the uniform number restricted to
// [rndmin, rndmax] and tan(theta/2) cut at tmsthe / gammth.
double paitsq(double gammth, double opbeta, double ombeta, double rndmin, double rndmax,
              double tmsthe);
// Migdal suppression factor of a pair whose positron has total energy ep from a photon of
// energy ak0, in medium mdpmf; the Migdal variable s of that pair.
double fcmigp(double ep, double ak0);
double esspai(double ep, double ak0);

} // namespace voran
