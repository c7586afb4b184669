// Data of the electromagnetic shower that other subsystems read.
#pragma once

namespace voran {

// Stopping power per unit density (MeV cm2/g) of an electron (iwyd -1) or a positron (+1) of
// kinetic energy enkwyd (MeV) in the material of region mreg.
double emdedx(int iwyd, int mreg, double enkwyd);

} // namespace voran
