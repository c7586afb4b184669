// Residual nuclei of the run: stores the nucleus described by resnuc for the residual-nuclei
// estimators and the radioactive-decay chain.
#pragma once

namespace voran {

// Records in rsnccm the nuclei left at (xx, yy, zz) in region mreg with weight wernc0.  icall
// 999999: the daughter of a radioactive decay in resnuc, alone; negative (-1100 interactions,
// -1006 low-energy neutrons): the residual with the evaporated light nuclei and the fission
// fragments; positive (1100, 1006, 11000 stopped ions): the residual alone.  Passed on to the
// user hook usrrnc.
void stprnc(double xx, double yy, double zz, int mreg, double wernc0, int icall);

} // namespace voran
