// Layout at START of the final region-wise biasing areas in the storage pool.
#pragma once

namespace voran {

// Turns the temporary region areas that the biasing cards built at the top of the pool into the
// final areas at the bottom, sized by the number of regions, fills every region without a card
// value with its default, sets the double bases of rrcoun, wwindw and lowneu and writes one line
// per area to the listing.  The lower weight-window limits always exist afterwards (negative:
// no window), so the transport can read them unconditionally.
void blnset();

} // namespace voran
