// Level-density parameter a (1/MeV) of a nucleus at an excitation energy, for the evaporation,
// fission and break-up models.
//
// The option word mode[0] (mode[1] is not used) packs, by decimal digits of its absolute value
// m: the formula at zero excitation m mod 100 (1 standard, 2 Gilbert & Cameron, 3 tabulated by
// A, 4 Brancazio & Cameron, 5 self-consistent with the Brancazio & Cameron shell term,
// 6 self-consistent RIPL-2); the pairing option (m mod 1e4) / 100; the shell option
// (m mod 1e6) / 1e4; the pairing-use flag (m mod 1e7) / 1e6; the saddle option m / 1e7 (units
// and tens digit).  A negative word leaves the excitation energy unreduced by the pairing
// energy.  The parameter sets are those of cmshpr installed when the nuclear data are read.
#pragma once

namespace voran {

// a(U) of the nucleus with jz protons and jn neutrons at excitation u (MeV); aogumx returns its
// value at infinite and aogumn at zero excitation (both a when a does not depend on U).  is is
// not used.
double geta(double u, int jz, int jn, const int* mode, int is, double& aogumx, double& aogumn);

// The same scaled to the single-particle level density g = 6 a / pi^2 (the three results).
double getg(double u, int jz, int jn, const int* mode, int is, double& aogumx, double& aogumn);

// a at the fission saddle, from the ground-state parameter acncur at the current excitation and
// the ground-state asymptotic parameter acninf.
double getaf(double u, int jz, int jn, double acncur, double acninf, const int* mode, int is,
             double& aogumx, double& aogumn);

} // namespace voran
