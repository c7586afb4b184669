// Set-up steps of the evaporation: the per-interaction switches of the fission and level-density
// treatment, and the table of evaporation ejectiles (the photon, the six light particles and,
// with heavy-fragment evaporation, the stable levels of the light-nucleus level list).
#pragma once

namespace voran {

// lagoes, lfprdc and iafflg of higfis from the model that made the current event and the run's
// coalescence and heavy-fragment options.
void staefl();

// Fills the ejectile table of evaprd; jevprd returns the last ejectile (6 without heavy
// fragments).
void sthvev(int& jevprd);

} // namespace voran
