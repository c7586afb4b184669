// Initialisation, output and end-of-run hooks that a user may replace.
#pragma once
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// USRICALL card: user initialisation (the default sets global.lusrin).
void usrini(const double* what, std::string_view sdum);
// USROCALL card: user output.
void usrout(const double* what, std::string_view sdum);
// USRGCALL card: user global settings (the default sets global.lusrgl).
void usrglo(const double* what, std::string_view sdum);
// Called at the very end of the run.
void ftelos();
// Called once per region by the region and material check, with the region's material and its
// two density-scaling factors; may change the material (by number or name) and the factors.
void usrhsc(int mreg, const rt::FixedString<8>& regnam, int& mmat, rt::FixedString<8>& mmanam,
            double& sfrhio, double& sfrhot);
// Lattice-cell number of a region of an external geometry (0: not a lattice cell).
int iltcwr(int mreg);
// Volume in cm3 of a region of an external geometry (the region table's volume column).
double rgvlwr(int ireg);

} // namespace voran
