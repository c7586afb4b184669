// Start-up state of the coordinate-transformation table.
#pragma once

namespace voran {

// Sets every transformation slot to the undefined state: identity rotation and inverse, zero
// translation and angles, axis 0, blank name.
void rtmtxi();

} // namespace voran
