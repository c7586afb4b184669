// Ionisation energy loss, delta rays, ranges, effective charges, non-ionising energy loss and
// multiple scattering of charged hadrons, muons and ions, as the transport loop uses them.
#pragma once
#include "dedx/continuous_loss.hpp"
#include "dedx/delta_rays.hpp"

namespace voran {

// Multiple scattering of a charged step: iarg 1 prepares the step, 2 and 3 apply the
// deflection (without and with field), 4 re-evaluates a step that ended on a boundary.
void mulhad(int iarg, double eusplc, int medium, int ipartj, double& uu, double& vv, double& ww,
            double zpffct, double& ttstep, double& pstep, double& sstep, double rhof, double dedx,
            bool& lmscat, bool& llda, bool& lagain, bool& lstnew, bool lemagn);
// Path-length correction of a multiple-scattering step.
void splgnl(double ttstep, double pstep, double sstep, double& txx, double& tyy, double& tzz);

} // namespace voran
