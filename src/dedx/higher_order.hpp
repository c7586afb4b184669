// Higher-order terms of the stopping number beyond the first Born approximation: the Barkas
// term z L1 (polarisation of the medium) and the Bloch term z^2 L2 (close collisions), with the
// charges an ion carrying electrons should use for them.
#pragma once

namespace voran {

// Barkas (zprjl1) and Bloch (zprjl2) charges of projectile ij of eta = etaprj and effective
// charge zprojc, and those (zprfl1, zprfl2) of the reference particle ijref of effective charge
// zprjrf. The terms fade as the ion picks up electrons.
void zxl1l2(int ij, int ijref, double etaprj, double zprojc, double zprjrf, double& zprjl1,
            double& zprjl2, double& zprfl1, double& zprfl2);
// The Bloch term L2 divided by zproj^2 at beta^2 = betsqr.
double blchl2(double betsqr, double zproj);
// The Barkas term L1 per unit charge of particle ij of kinetic energy ekin (GeV) in material
// mmat (mmat < 0: the bare element of atomic number -mmat); lincmp marks an element that is
// part of a compound.
double brksl1(int ij, double ekin, int mmat, bool lincmp);
// The two halves of brksl1: the velocity of particle ij at kinetic energy ekin, and the term
// at that velocity. Two particles of the same velocity share the second half.
double brksl1_velocity(int ij, double ekin);
double brksl1_at(double beta, int mmat, bool lincmp);
// Factor applied to the shell correction carried from the reference particle to the
// projectile: 1.
double fczshl(int ij, int ijref, double etasq, int mmat);

} // namespace voran
