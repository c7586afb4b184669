// Decays of unstable particles and radioactive decays of nuclei at rest.
#pragma once

namespace voran {

// Decay of particle ijij in flight or at rest; products into genstk.
void dcayev(int ijij, double poo, double eke, double txi, double tyi, double tzi, double txxpol,
            double tyypol, double tzzpol, double we, double biadec);
// Radioactive decay of nucleus (iacurr, izcurr, iscurr) at rest; products into genstk,
// daughters into rddgtr.
void rdcyev(int iacurr, int izcurr, int iscurr, double t12cur, double exmcur, int kindx, double wee,
            bool ldordy, bool lstkrs);
// Selects member idaugh of the current decay chain (weights of rdcycm).
void stdcyw(int idaugh, int iflag);

} // namespace voran
