// Point-wise cross sections of single nuclides for low-energy neutrons.
#pragma once

namespace voran {

// Sets up point-wise data of hydrogen-1 (icdumm = 1 on entry) or lithium-6 (icdumm = 6) for the
// low-energy medium kmedpw; on return icdumm = 1000 * (point-wise data set), 0 when none.
void pwxsst(int kazpwx, int ktempw, int kboupw, int kmedpw, int krctpw, int& icdumm);
// Reads the point-wise data of nucleus kazpwx from its own file for the low-energy medium
// kmedpw; on return icdumm = 1000 * (point-wise data set), 0 when the file cannot be accessed.
void pwxsrd(int kazpwx, int ktempw, int kmedpw, int& icdumm);
// Point-wise cross sections of hydrogen-1 of data set kpwxs: total, elastic, absorption.
void sg1hpw(double ekeneu, double elnneu, int ieofst, int ipofst, double& sgmtot, double& sgmela,
            double& sgmabs, int ithflg, int kpwxs);
// Point-wise cross sections of lithium-6: total, elastic, absorption, (n,t), (n,p).
void s6lipw(double ekeneu, double elnneu, int ieofst, int ipofst, double& sgmtot, double& sgmela,
            double& sgmabs, double& sgmntr, double& sgmnpr, int kpwxs);
// Point-wise cross sections of reactions krcpwx..lrcpwx of data set kpwxs into sigpwx.
void sgpwxs(double ekeneu, int kpwxs, double* sigpwx, int krcpwx, int lrcpwx);

// Collision of a neutron on a medium with point-wise data (arguments as those of eveneu less
// the production kind); lcnint stays true when the point-wise event completed the collision.
void evepwn(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, int nreg, int* igsec, double& wratio, double& weiref,
            double& wninou, double& wcinou, double& wfiss, double& wrsnc, double& tkniel,
            double& tkrnie, double& tkedpa, bool& lfsslw, bool& lrsncs, bool& lexplc, bool& lcnene,
            bool& lcnint);

} // namespace voran
