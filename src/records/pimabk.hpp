// Constants of the in-medium absorption of pions and Deltas, computed once from the particle
// constants: the normalisation of the Gaussian nucleon density weight, the s-wave absorption
// strength, and the coefficients of the free Delta width and of the Delta formation weight.
#pragma once

namespace voran {

struct Pimabk {
  float ds2n = 0;   // rho0 (pi 2.165 fm^2)^1.5: normalisation of the density weight
  float b0im = 0;   // 0.035 / m_pi^4: s-wave absorption strength (GeV^-4)
  float parama = 0; // coefficient of the free Delta width
  float paramb = 0; // coefficient of the Delta formation weight
};
inline Pimabk pimabk;

} // namespace voran
