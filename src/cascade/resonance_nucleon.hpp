// Resonance-nucleon collisions inside the nucleus: the choice of the angular distribution.
#pragma once

namespace voran {

// True when a resonance of hadron-table index kprin with momentum plab (GeV/c) on a nucleon at
// rest takes its scattering angle from the low-energy table, given the uniform number xi: always
// below 1.65 GeV/c, never above 1.95, a threshold spread with xi between; indices outside the
// particle codes (-6..64) always take the two-body momentum transfer.
bool rsnnuc_table_angle(int kprin, double plab, double xi);

} // namespace voran
