// Root functions that fit a symmetrised-Fermi shape of given mean-square radius to a second
// condition, for the density and potential set-ups of a tabulated nucleus.  Each takes a trial
// half-value radius c (fm), derives the diffuseness that keeps the mean-square radius, stores the
// shape in ncdnvp for kind jnrhvp and returns a residual that vanishes at the sought c; after a
// search the caller calls it once more at the root.
#pragma once

namespace voran {

// Potential set jbouvp: the shape of mean-square radius vrmssf with equivalent sharp radius
// vreqsf; vp0psf receives the factor that makes the central value 1.
double fincvp(double& c);
// Density set jrhodn at its central density rhcesf and mean-square radius: the same number of
// nucleons as set jrhofl.
double finfpn(double& c);
// Density set jrhodn with the nucleons of set jrhofl: folded with the exponential kernel of the
// difference of their mean-square radii it reproduces the central density of set jrhofl.
double finupn(double& c);

} // namespace voran
