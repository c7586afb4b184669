// Optical properties of the materials as the optical-photon production and transport use them:
// refraction index, absorption and diffusion (Rayleigh) coefficients and group velocity at a
// photon frequency, the detection sensitivity, the largest refraction index over a material's
// Cherenkov range, and the START check of the scintillation data.
//
// A material's properties are Taylor series around its central wavelength (or frequency) in
// the relative variable x = (lambda - lambda_c) / lambda_c (or the same in omega), valid inside
// its window; outside the window, and for materials without optical data, the material is
// black: refraction index 1, absorption 0.5 / lambda (a photon dies within a few wavelengths).
#pragma once

namespace voran {

// Absorption coefficient sigmab and diffusion coefficient sigmdf (1/cm), refraction index rfindx
// and group velocity vgroup (cm/s) of material mmat at the angular frequency omgpho (rad/s) and
// wavelength wvlngt (cm).
void cmoppr(const double& omgpho, const double& wvlngt, const int& mmat, double& sigmab,
            double& sigmdf, double& rfindx, double& vgroup);

// Property iprpty (1 refraction index, 2 absorption, 3 diffusion or, for a metal, the
// probability of entering it) of material mmat at (wvlngt, omgpho). A metal's index is -2e15.
double foptpr(int iprpty, double wvlngt, double omgpho, int mmat);

// Group velocity c / (n + omega dn/domega) of material mmat, cm/s.
double foptvg(double wvlngt, double omgpho, int mmat);

// Detection sensitivity (quantum efficiency) of the run at (wvlngt, omgpho).
double foptsn(double wvlngt, double omgpho);

// Largest refraction index of material mmat over its Cherenkov frequency range. Widens the
// material's window of validity to contain that range, and switches the material's Cherenkov
// production off when no index above 1 is possible.
double rfndmx(int mmat);

// START check of the scintillation lines of materials 3..nmat: a fraction given for a line
// without energy is cleared, fractions summing to 1 or more stop the run ("FSCTOT>1"), and
// lopphp is set for every material producing optical photons.
void stopph();

} // namespace voran
