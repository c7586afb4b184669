// The DEFAULTS card: named sets of default settings for thresholds, low-energy neutrons,
// delta rays, fluctuations, step limits, heavy-particle radiation, muon photonuclear
// interactions, the electromagnetic shower and a few model switches.
#pragma once
#include <string_view>

namespace voran {

// Applies the defaults set named by the first eight characters of sdum ("OLD-DEFA" keeps the
// start-up values). An unknown name stops the run. what (WHAT(1..6)) is not used.
void deflts(const double* what, std::string_view sdum);

} // namespace voran
