// Hooks of the optical photons that a user may replace: material properties given by the user,
// the detection efficiency, surface roughness, wavelength shifting and the production
// callbacks.  wvlngt is the wavelength (cm), omgpho the angular frequency (rad/s), mmat the
// material.  Every argument is passed by reference.
#pragma once

namespace voran {

// Refraction index (default 1), absorption coefficient (default 0), diffusion coefficient
// (default 0) and reflectivity (default 1) of material mmat, for materials whose optical data
// hand the property to the user.
double rfrndx(const double& wvlngt, const double& omgpho, const int& mmat);
double abscff(const double& wvlngt, const double& omgpho, const int& mmat);
double dffcff(const double& wvlngt, const double& omgpho, const int& mmat);
double rflctv(const double& wvlngt, const double& omgpho, const int& mmat);

// Quantum efficiency of detection: by default the largest sensitivity opsnmx inside the
// sensitivity window [wvmnsn, wvmxsn] of the OPT-PROP card (edges included), 0 outside.
double queffc(const double& wvlngt, const double& omgpho);

// Surface roughness at the boundary between regions mreg and newreg (default 0).
double frghns(const double& txx, const double& tyy, const double& tzz, const double& uxsrfc,
              const double& uysrfc, const double& uzsrfc, const int& mreg, const int& newreg,
              const int& mmat, const int& mmatnw);

// At every boundary crossing of an optical photon from region mreg into newreg: the absorption
// and diffusion coefficients, refraction index and group velocity beyond the boundary, and
// whether the photon is killed. By default the photon goes on with the properties of the
// material of newreg for the current kind of radiation.
void ophbdx(const double& omgpho, const double& wvlngt, const int& mreg, const int& newreg,
            double& siganw, double& sigdnw, double& rfndpr, double& vgrpnw, bool& lphkll);

// Re-emission after an absorption: nwvshp photons (at most mxwsph) with their data in wvshph
// and dwvshp (default: none).
void wvlnsh(const double& ekphot, const double& wvlngt, const int& mreg, const int& mmat,
            int& nwvshp, double* wvshph, double* dwvshp, const int& mxwsph);

// Every optical photon produced: momentum, energy, position, age, polarisation, weight and the
// kind of production.
void pshckp(const double& pxcr, const double& pycr, const double& pzcr, const double& ephsmp,
            const double& xtrkcr, const double& ytrkcr, const double& ztrkcr, const double& atrkcr,
            const double& poxcr, const double& poycr, const double& pozcr, const double& wtrack,
            const int& itfl);

// The number nprod of optical photons produced in a step.
void ustckv(const int& nprod, const int& mreg, const double& xtrkcr, const double& ytrkcr,
            const double& ztrkcr);

} // namespace voran
