// Emitted-particle counters of a nucleus-nucleus generator event.
#pragma once

namespace voran {

// Counts the protons, neutrons and other products of genstk (np0+1..np) and the light
// fragments (types 3..6) of fheavy into resnuc, and clears the counters only the other models
// fill.
void spochi();

} // namespace voran
