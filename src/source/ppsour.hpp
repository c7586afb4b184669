// The colliding-beam source.
#pragma once

namespace voran {

// One collision of the two beams per history: the products on the main stack at a point of the
// luminous region; nomore = 0 (the source never ends the run).
void ppsour(int& nomore);
// Forgets the beams read at the first call, so that the next call reads the card again.
void ppsour_reset();

} // namespace voran
