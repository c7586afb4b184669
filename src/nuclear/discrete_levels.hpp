// Discrete nuclear levels: energies, spins, parities and gamma transitions of the measured levels
// of a nuclide, from the level section of the storage pool.  Level 1 is the ground state.  A
// nuclide of mass number ia and charge iz outside the nuclide grid, or without a level block in
// the pool, has no levels.
//
// Spin-parity codes: j1 and j2 are twice the spin of the level (-1 when unknown; the data give
// one spin, so j2 = j1) and p the parity (+1, -1; 0 when unknown).  Energies in GeV.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Up to mxlevl levels of (ia, iz): energies elevel, spin codes jsplev(1..2, k) (jsplev[2k-2],
// jsplev[2k-1]) and parity codes iprlev; nlevel the number returned, nlevcm the number of levels
// whose gamma branchings are complete.  icmplt: 0 all stored levels, 1 up to the larger of the
// two completeness counts, 2 up to the gamma-complete count; any other value stops the run.
void gtexlv(int ia, int iz, int& nlevel, double* elevel, int* jsplev, int* iprlev, int mxlevl,
            int& nlevcm, int icmplt);

// Energy, spin codes and parity code of the highest stored level (0, -1, -1, 0 when none).
void gtmxlv(int ia, int iz, double& emxlev, int& jsp1lx, int& jsp2lx, int& iprlmx);

// Energy ecrlev of level ilevel and its gamma transitions: nfinlv transitions (at most 50) to
// the levels ifinlv with energies efinlv and cumulative branchings brgmlv, closed by an entry
// (-1, -1, -1) when fewer than 50.  Loads the nuclide's scheme into rsnclv when another one is
// loaded.  ecrlev = -1 and nfinlv = 0 when the level does not exist.
void gtlvgm(int ia, int iz, int ilevel, double& ecrlev, int& nfinlv,
            rt::FArray<double, rt::Dim{1, 50}>& efinlv, rt::FArray<double, rt::Dim{1, 50}>& brgmlv,
            rt::FArray<int, rt::Dim{1, 50}>& ifinlv);

// Loads the level scheme of (ia, iz) into rsnclv (at most its first 200 levels); nothing happens
// when that nuclide is already loaded.
void gtrnls(int ia, int iz);

} // namespace voran
