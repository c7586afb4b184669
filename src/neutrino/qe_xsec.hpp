// Quasi-elastic neutrino-nucleon cross section (Llewellyn Smith form with dipole form factors),
// differential in Q^2 and integrated in closed form, for the channel last set up by niknst;
// the cross sections of every channel and current on proton and neutron (nixsst).
#pragma once

namespace voran {

// Form factors at Q^2: vector dipole G_D, axial F_A, 1/(1 + tau), pion pole 1/(m_pi^2 + Q^2).
double fmfcte(double qsquar);
double fmfcta(double qsquar);
double fmfct4(double qsquar);
double fmfctp(double qsquar);
// s - u at Q^2.
double esmenu(double qsquar);

// Terms of dsigma/dQ^2 = K M^2/E^2 (A + s_nu B + C).
double qeatrm(double qsquar);
double qeatr0(double qsquar);
double qeatr1(double qsquar);
double qeatr2(double qsquar);
double qeatr3(double qsquar);
double qebtrm(double qsquar);
double qectrm(double qsquar);
double qectr0(double qsquar);
double qectr1(double qsquar);
double qectr2(double qsquar);
double qectr3(double qsquar);

// Closed-form primitives of the terms at one limit (delta = s - u at Q^2 = 0).
double qeait0(double qsquar);
double qeait1(double qsquar);
double qeait2(double qsquar);
double qeait3(double qsquar);
double qebit1(double qsquar, double delta);
double qecit0(double qsquar, double delta);
double qecit1(double qsquar, double delta);
double qecit2(double qsquar, double delta);
double qecit3(double qsquar, double delta);
// Integrals of A, B, C from qsmin to qsmax.
double qeaint(double qsmin, double qsmax);
double qebint(double qsmin, double qsmax);
double qecint(double qsmin, double qsmax);

// dsigma/dQ^2 (mb/GeV^2) of CC and NC quasi-elastic scattering.
double qeccds(double qsquar);
double qencds(double qsquar);
// sigma (mb) between qsmin and qsmax.
double qeccin(double qsmin, double qsmax);
double qencin(double qsmin, double qsmax);

// Channel cross sections (1e-38 cm^2) of neutrino kproj on proton/neutron (ktarg 1, 8, or
// negative for both), currents (icccur < 0 both, 0 NC, > 0 CC) and channels (idint < 0 all,
// 1..4 one, 5 DIS and charm), subject to the channel switches of nuinfo; sgnunc(1..2) the
// totals (only the requested targets written).
void nixsst(int kproj, int ktarg, int icccur, int idint, double entrno, bool llabfr,
            double* sgnunc);

} // namespace voran
