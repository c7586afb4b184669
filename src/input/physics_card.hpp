// Reader of the PHYSICS card: model thresholds of the interaction code, decay options of
// charmed hadrons and of each particle, evaporation and coalescence options, stopping-power
// corrections, ion splitting, neutrino processes and electromagnetic dissociation.
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM. Each card changes
// only the settings its option word names; an unknown option word leaves everything unchanged.
#pragma once
#include <string_view>

namespace voran {

// PHYSICS: SDUM selects the option group ("CHARMDEC", "COALESCE", "DECAYS", "DEDX-SET",
// "DPMTHRES", "EM-DISSO", "EVAPORAT", "IONBRPAI", "IONSPLIT", "LIMITS", "NEUTRINO", "QORTHRES",
// "QMDTHRES", "RESTODPM", "RQMDFLAG"), WHAT(1..6) its values. A "DECAYS" particle range
// reaching beyond the decay-flag table stops the run.
void phycrd(const double* what, std::string_view sdum);

} // namespace voran
