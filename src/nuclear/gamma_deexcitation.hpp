// Gamma de-excitation of the residual nucleus: the excitation tvcms of the nucleus in resnuc
// is released as a cascade of photons through its discrete levels, the statistical continuum
// and a rotational band, each photon appended to genstk with weight wee; the nucleus takes the
// recoil and ends in its ground state.  GeV.
#pragma once

namespace voran {

void evdeex(double wee);

} // namespace voran
