// Stopping-power and range tables of every material and charged particle type.
#pragma once

namespace voran {

// Builds the stopping-power and range tables in the storage pool at START.
void dpdx();

} // namespace voran
