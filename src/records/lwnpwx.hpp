// Lower energy limits (GeV) of the two point-wise treatments of low-energy neutrons.
#pragma once

namespace voran {

struct Lwnpwx {
  double emnsab = 3.059023e-09; // thermal scattering-law treatment
  double emnfrg = 1e-14;        // the second point-wise treatment
};
inline Lwnpwx lwnpwx;

} // namespace voran
