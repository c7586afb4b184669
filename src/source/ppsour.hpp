// The colliding-beam source.
#pragma once

namespace voran {

// Loads the products of one beam-beam event on the main stack; nomore = 1 when no more
// primaries can be given.
void ppsour(int& nomore);

} // namespace voran
