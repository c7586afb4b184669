// Energy closure of a set of particles in their common rest frame.
#pragma once

namespace voran {

// Minimal version: rescales the momenta of the nttprt particles (arrays indexed 1..nttprt)
// by one factor, which keeps their vanishing sum, so that their total energy uma becomes umo;
// etcms is updated.  Nothing is done within 5e-16 umo.
void umfadj(double* etcms, const double* amcms, double* pxcms, double* pycms, double* pzcms,
            int nttprt, double& uma, double umo);

} // namespace voran
