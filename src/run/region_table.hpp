// The end-of-run region table of the SCORE slots.
#pragma once

namespace voran {

// Prints, after the event loop, the stars, energy or net charge of the first four SCORE slots per
// cm3 and per unit primary weight for every region, and their totals over the volume. The
// values are normalised in place in the storage pool.
void genout();

} // namespace voran
