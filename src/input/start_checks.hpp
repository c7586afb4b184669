// The consistency checks made when the START card is read, before the compounds are set up and
// the initialisation chain runs.
//
// prchck checks that the region and material tables built from the cards are usable, fills the
// gaps that have an obvious filling (lattice cells and the voxel cage without material become
// vacuum, the decay-product material of a region defaults to its material, a water material and
// a region of it are added for LET scoring), and derives physics switches from combinations of
// cards (ion transport for an ion beam, evaporation and de-excitation defaults, heavy fragments,
// the neutron threshold against the low-energy neutron library), and stops the run when a
// DCYSCORE card gave an estimator a cooling-time index beyond the DCYTIMES cooling times.
#pragma once

namespace voran {

void prchck();

} // namespace voran
