// Impact-parameter summary of the projectile entering the cascade nucleus: its reduced
// wavelength, the largest impact parameter and orbital angular momentum it may have, the
// geometric cross section of the sampled disc and the angular momentum of the current impact
// parameter.  fm, fm^2.
#pragma once

namespace voran {

struct Nucpwi {
  double almbar = 0; // reduced wavelength hbar c / p of the projectile
  double bimmax = 0; // maximum impact parameter
  double siggeo = 0; // geometric cross section pi radsig^2
  int lllmax = 0;    // largest orbital angular momentum, int(bimmax/almbar); -1 after a set-up
  int lllact = 0;    // orbital angular momentum of the current impact parameter (0: none)
};
inline Nucpwi nucpwi;

} // namespace voran
