// Kinematic services of the event generation: putting a pair on mass shell with its total
// four-momentum kept, and the wrapping of a sub-collision's incoming pair for the diffraction
// and elastic generators.
#pragma once

namespace voran {

// New momenta p1, p2 (px, py, pz, E) of masses xm1, xm2 with the sum of pa1 + pa2 and the
// direction of relative motion in the pair's rest frame; irej 1 (outputs untouched) when the
// pair mass is below xm1 + xm2.
void wkt_mshell(const double* pa1, const double* pa2, double xm1, double xm2, double* p1,
                double* p2, int& irej);
// Mode 1 replaces the record entries jm1, jm2 by copies carrying the momentum fractions of the
// sub-collision in the pair's rest frame; mode 2 transforms what followed them back, mode -2
// drops it. jm1, jm2 name the copies after mode 1 and the incoming entries again after 2, -2.
void wkt_dfwrap(int mode, int& jm1, int& jm2);

} // namespace voran
