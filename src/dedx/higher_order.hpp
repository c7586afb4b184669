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
// The damping factors behind those charges: rproj of the projectile, which depends on its
// velocity alone, and rref of the reference; the Barkas and Bloch charges of zxl1l2 are
// r^3 z and r^2 z of the effective charge z, the projectile's never smaller than the reference's.
void zxl1l2_damping(int ij, int ijref, double etaprj, double zprjrf, double& rproj, double& rref);
// The Bloch term L2 divided by zproj^2 at beta^2 = betsqr.
double blchl2(double betsqr, double zproj);
// The two halves of blchl2: the velocity's part, a2b = (alpha / beta_e)^2 at the effective
// velocity and the fading factor f, and the charge's, L2 at y2 = zproj^2 a2b before the fading
// (the series at small y2, the logarithmic limit at large, a line between); blchl2 is
// f L2(y2) / zproj^2.
void blchl2_velocity(double betsqr, double& a2b, double& f);
double blchl2_charge(double y2);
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
