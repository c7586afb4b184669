// Residual nuclei of the run: stores the nucleus described by resnuc for the residual-nuclei
// estimators and the radioactive-decay chain.
#pragma once

namespace voran {

// icall: 1100 after an interaction or a stopped ion, -1100 when the residual is not counted as
// a product, 999999 for the daughters of a radioactive decay.
void stprnc(double xx, double yy, double zz, int mreg, double wernc0, int icall);

} // namespace voran
