#include "optical/cmoppr.hpp"

namespace voran {

// Minimal version until the optical-photon subsystem is built: every material is transparent,
// does not diffuse, and has the refraction index of vacuum.
void cmoppr(const double& /*omgpho*/, const double& /*wvlngt*/, const int& /*mmat*/, double& sigmab,
            double& sigmdf, double& rfindx, double& vgroup) {
  sigmab = 0;
  sigmdf = 0;
  rfindx = 1;
  vgroup = 2.99792458e10;
}

} // namespace voran
