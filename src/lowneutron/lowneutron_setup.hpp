// Set-ups of the low-energy-neutron transport run at START.
#pragma once

namespace voran {

// Low-energy-neutron cross sections and group structure.
void lowset();
// Low-energy-neutron thresholds.
void nthset();

} // namespace voran
