// Nuclear potential of a nucleon at a point of a cascade nucleus, with its energy dependence.
//
// Every routine works on the current nucleus slot s = iptcur of currpt (1 projectile nucleus,
// 2 target nucleus), which the caller sets first; inc is the nucleon kind (1 proton, 2 neutron)
// and eabfer its energy above the Fermi level (negative below it).  Energies in GeV.
#pragma once

namespace voran {

// Local potential energy (Coulomb included for protons, negative where attractive) of a nucleon
// of kind inc with energy eabfer above the Fermi level, where the local Fermi kinetic energy is
// ekfloc, the local Coulomb potential of a proton vcoulc and the effective-mass ratio rtmloc.
// It includes the correction that binds the least-bound nucleon by the binding energy of the
// actual nucleus (bnenrg of nucgeo).  0 when the slot's nucleon potential is switched off.
double vponuc(int inc, double eabfer, double ekfloc, double vcoulc, double rtmloc);

// The local Fermi kinetic energy that goes with the energy-dependent potential of vponuc (the
// same arguments), without the binding correction.
double ekfrnc(int inc, double eabfer, double ekfloc, double vcoulc, double rtmloc);

// Dimensionless energy dependence of the potential, 1 at the Fermi level: exponential above the
// Fermi level and its linear continuation below it with the initial switches of incpot, or the
// quadratic form.  vcoloc is the Coulomb potential of a proton (0 for neutrons).
double fednuc(int inc, double eabfer, double ekfloc, double vcoloc);

// The parameter functions of fednuc, reading nucpot by the sign of eabfer: the density factor of
// the energy scales (option keptrd above, ieptrd at or below the Fermi level), the asymptotic
// fraction of the exponential form, the energy scale of the exponential and linear forms, and
// the constant and square-term scales of the quadratic form.
double vecdrd(int inc, double eabfer, double ekfloc, double vcoloc);
double vcsfnc(int inc, double eabfer, double ekfloc, double vcoloc);
double veexnc(int inc, double eabfer, double ekfloc, double vcoloc);
double vemxnc(int inc, double eabfer, double ekfloc, double vcoloc);
double vqmxnc(int inc, double eabfer, double ekfloc, double vcoloc);

} // namespace voran
