// Set-ups of the transport subsystem run at START.
#pragma once

namespace voran {

// Transport thresholds per particle.
void thrini();
// Region-wise biasing data stored in the storage pool.
void blnset();
// Per-material scattering and field flags, optical set-up, stopping-power and macroscopic
// cross-section tables.
void fuflin();

} // namespace voran
