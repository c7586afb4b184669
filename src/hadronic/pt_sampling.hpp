// Transverse-momentum sampling of one particle of mass amp and total energy ep between a lower
// and an upper bound, from one of five laws.
#pragma once

namespace voran {

// bbpar: slope b of the law; ccpar: Gaussian coefficient c (a negative value k + f encodes a
// two-slope tail mixture).  ptmin: lower bound (pt if >= 0, minus a transverse kinetic energy
// if negative; the given pt when iflg < -999), returns the transverse kinetic energy of the
// result.  ptmax: upper bound, the same convention; returns the whole momentum when the
// physical boundary was recognised from a kinetic-energy bound.  plong: the longitudinal
// momentum left, set only at the physical boundary.  iflg: < -999 for a given pt, otherwise
// its last decimal digit selects the law (1 and 5 exponential in pt^2 kinetic energy, 2
// exponential in transverse mass, 3 the physical-boundary law, 4 isotropic or Gaussian).
double ptintr(double bbpar, double ccpar, double amp, double ep, double& ptmin, double& ptmax,
              double& plong, int iflg);

} // namespace voran
