// Radioactive decay of residual nuclei at rest.
#pragma once

namespace voran {

// Radioactive decay of nucleus (iacurr, izcurr, iscurr) at rest; products into genstk,
// daughters into rddgtr.
void rdcyev(int iacurr, int izcurr, int iscurr, double t12cur, double exmcur, int kindx, double wee,
            bool ldordy, bool lstkrs);
// Stores the chain of rddgtr with parent (iacurr, izcurr, iscurr) in the decay-matrix cache.
void svdmtx(int iacurr, int izcurr, int iscurr);
// Selects member idaugh of the current decay chain (weights of rdcycm).
void stdcyw(int idaugh, int iflag);

} // namespace voran
