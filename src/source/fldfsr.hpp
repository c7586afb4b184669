// The default beam source.
#pragma once

namespace voran {

// Puts one beam particle on the empty main stack (entry 1) and adds its weight to the weight of
// the primaries of the run.
void fldfsr();

} // namespace voran
