// The region and material consistency check at the beginning of the initialisation chain, and
// the store of a region's density-scaling factors.
//
// After cnschk the region-to-material assignment is final for the run: materials without
// density have become vacuum, lattice cells are vacuum without fields, the user hook usrhsc has
// had its say, every region has its pair of density-scaling factors (ionisation losses, every
// other process) stored and checked, and each alternate material of the stopping powers carries
// the options of the material that uses it.  Assignments that the alternate-material scheme
// cannot handle stop the run with a message on the listing and the error unit.
#pragma once

namespace voran {

// Checks and completes the regions and materials; called once per run.
void cnschk();
// Stores the two density-scaling factors of region mreg (ionisation, other processes).
void strhsc(int mreg, double sfrhio, double sfrhot);

} // namespace voran
