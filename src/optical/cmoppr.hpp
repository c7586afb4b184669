// Optical properties of a material at a photon's frequency.
#pragma once

namespace voran {

// Absorption coefficient sigmab and diffusion coefficient sigmdf (1/cm), refraction index rfindx
// and group velocity vgroup (cm/s) of material mmat at the angular frequency omgpho (rad/s) and
// wavelength wvlngt (cm).
void cmoppr(const double& omgpho, const double& wvlngt, const int& mmat, double& sigmab,
            double& sigmdf, double& rfindx, double& vgroup);

} // namespace voran
