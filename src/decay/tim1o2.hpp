// Half-lives and decay branchings of the nuclides of the radioactive-decay tables.
#pragma once

namespace voran {

// Half-life (s) of nuclide (ia, iz) in its ground state (isomer 0) or its isomer-th isomer, and
// up to four decay branches: daughter mass number ka (+1000 per isomeric state) and charge kz
// (-1: empty), branch half-life t12dau, branching brdaug.  isomer < 0 asks for the number of
// isomers, returned as minus the count with the ground state's answer.
double tim1o2(int ia, int iz, int (&ka)[4], int (&kz)[4], double (&t12dau)[4], double (&brdaug)[4],
              int& isomer);
// Alpha-decay half-life (s) of (ia, iz) with alpha Q-value qalpha (MeV).
double alpt12(int ia, int iz, double qalpha);

} // namespace voran
