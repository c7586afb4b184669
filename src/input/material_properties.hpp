// Bulk properties of every material, derived at START once the compounds are set up.
#pragma once

namespace voran {

// Completes the atomic weights of the elements and gives every material its atom, electron and
// conduction-electron densities, radiation length, effective Z and A for the electromagnetic
// shower, and the interaction lengths of the beam particle at the beam energy and of neutrons
// at their transport threshold.  Writes only the warning about an input atomic weight that
// differs from the computed one.
void mtprin();

} // namespace voran
