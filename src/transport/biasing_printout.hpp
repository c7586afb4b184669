// Listing of the region-wise biasing settings at START, after the user hook has had its say,
// and the decision whether the run is still analogue.
#pragma once

namespace voran {

// Offers every region's stored biasing values to the user hook ubsset, writes the tables of
// importances, Russian-roulette and low-energy-neutron settings and of weight windows, and
// clears global.lgbana as soon as one region is biased.
void blnpro();

} // namespace voran
