// The pre-run printout on the listing.
#pragma once

namespace voran {

// Particles, beam, thresholds, termination conditions, scattering, showers, materials, regions,
// fields and estimators.
void fiprou();

} // namespace voran
