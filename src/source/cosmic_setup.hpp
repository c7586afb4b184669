// The geophysical set-up of the cosmic-ray source: the GCR-SPE card and the shells.
#pragma once
#include <string_view>

namespace voran {

// Reader of GCR-SPE: the normalisation words of SDUM, then the whole set-up from the card.
void gcrcrd(const double* what, std::string_view sdum);
// Resets the geomagnetic windows, Earth radius, field option and atmospheric shells to their
// defaults, applies the card and reads the shell file named by SDUM(1:7) + ".sur" if any.
void gcrini(const double* what, std::string_view sdum);

// Radius (cm) of built-in shell i (1 to n) of the table with n = 51, 101 or 201 surfaces.
double builtin_shell_radius(int n, int i);

} // namespace voran
