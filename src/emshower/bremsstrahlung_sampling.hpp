// Bremsstrahlung emission by the electron or positron on top of the shower stack: the photon
// energy from the sampling tables of the medium, the target element, the photon angle from the
// double-differential cross section with screening and Coulomb correction.
#pragma once

namespace voran {

// One bremsstrahlung emission of the charged particle on top of wydstk in shower medium mmat,
// at the kinetic energy eke (ln elke) of wydaux. On return the photon and the survivor are the
// two top entries, the faster of them below; resnuc holds the recoil of the atom. When the
// angle sampling does not end, idisc of wydtrn is set to 1 and the stack is left as it was.
void bremnw(int mmat);

// Fills the screening function of the photon angle (phiytb and its limit forms in breang) once;
// bremnw calls it when the table is still empty.
void brmscr();

// The screening function at y, from the table and its limit forms in breang.
double brmphi(double y);

} // namespace voran
