// Energy closure of a set of particles in their common rest frame.
#pragma once

namespace voran {

// Brings the total energy uma of the nttprt particles (arrays indexed 1..nttprt), whose momenta
// sum to zero, to umo, every particle staying on its mass shell and the momenta summing to zero:
// two particles exactly (the second mass is lowered when the pair cannot fit), three or more by
// a common momentum scale and a final two-body closure of the last particle against the cluster
// of the others.  uma is updated; nothing is done within 5e-16 umo.
void umfadj(double* etcms, double* amcms, double* pxcms, double* pycms, double* pzcms, int nttprt,
            double& uma, double umo);

} // namespace voran
