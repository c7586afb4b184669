// Normalisation of the decay-channel weights at start-up.
#pragma once

namespace voran {

// Checks that the decay channels k1(j)..k2(j) of every hadron-table entry add up to one and
// turns their branching ratios into normalised cumulative weights in place (the last channel
// of each range holds 1), so that a decay picks its channel with one uniform number.  A range
// owned by several entries is converted once.  Inconsistent sums are reported on the error
// unit and normalised anyway; a range found only partly converted stops the run.
void chanwt();

} // namespace voran
