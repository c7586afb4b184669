// Check at START of the optical properties of the materials.
#pragma once

namespace voran {

// Stops the run when the scintillation lines of a material (3..nmat) take more than the whole
// deposited energy.
void stopph();

} // namespace voran
