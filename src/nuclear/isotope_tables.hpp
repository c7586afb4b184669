// Derived isotope tables: the stability line and the isomer mass excesses.
#pragma once

namespace voran {

// Computes, once after the nuclear data file has been read, the stability line (astlin,
// zstlin), the mean atomic masses of the elements (amssst), the nuclear and atomic masses of
// the natural and quasi-stable isotopes (amnsti, ammsti, is2zwa), and sets isoznm and isqznm to
// the charge of the element range that holds each isotope.
void stalin();

// Mass excess (MeV) of the im-th isomer of nucleus (ia, iz), or of its ground state when im < 1
// (then exactly exmsaz).  izz0 returns the isomer's index in the isomer tables (the ground
// state: exmsaz's izz0).  Stops the run when the isomer does not exist.
double exmazm(int ia, int iz, int im, bool lncmss, int& izz0);

} // namespace voran
