// Collisions of low-energy neutrons on media with point-wise data.
#pragma once

namespace voran {

// Collision of a neutron on a medium with point-wise data (arguments as those of eveneu less
// the production kind); lcnint stays true when the point-wise event completed the collision.
void evepwn(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, int nreg, int* igsec, double& wratio, double& weiref,
            double& wninou, double& wcinou, double& wfiss, double& wrsnc, double& tkniel,
            double& tkrnie, double& tkedpa, bool& lfsslw, bool& lrsncs, bool& lexplc, bool& lcnene,
            bool& lcnint);

} // namespace voran
