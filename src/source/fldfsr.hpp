// The default beam source: one primary per history from the beam that the BEAM, BEAMPOS,
// BEAMAXES, HI-PROPE and POLARIZA cards describe.
#pragma once

namespace voran {

// Puts the beam particle on the empty main stack as entry 1: identity, momentum from the
// momentum spread, position from the spot (or a flood or volume source), direction from the
// divergence, polarisation, the beam weight, and the region and lattice cell of the starting
// point.  Adds the weight to weipri of sumcou.  Stops the run when a neutrino forced to
// interact starts in vacuum or the black hole, and when the starting point lies in no region.
void fldfsr();

// At START, with the geometry read: stops the run naming BEAMPOS and its fields when the beam
// starts from one fixed point (no spot, volume or flood) that lies in no region.  The generator
// state and the location's failure count are left as they were.
void check_beam_start();

} // namespace voran
