// Positions of the explicit energy-deposition points of a step along the path the transport
// recorded for it, and the hook for a secondary-ionisation treatment of new points.
#pragma once

namespace voran {

// Gives positions to the points nalld0+1 .. min(nalldl, 5000) made by the last sub-step, of
// length stepid, after steptt of the step (of total length step) was covered: uniform along
// the sub-step, mapped onto the track segments of trackr in proportion to their lengths.
void cmpips(int nalld0, double stepid, double steptt, double step);

// Secondary ionisation of the points made by the last sub-step in material mmat: no
// treatment is applied, the points stay as they are.
void cmscio(int nalld0, int mmat);

} // namespace voran
