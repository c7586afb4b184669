// Start-up state of the coordinate-transformation table (defined with the ROT-DEFI reader in
// geometry/transformations.cpp, whose printout state it also resets).
#pragma once

namespace voran {

// Sets every transformation slot to the undefined state: identity rotation and inverse, zero
// translation and angles, axis 0, blank name.
void rtmtxi();

} // namespace voran
