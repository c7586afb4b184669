// Radial density and potential shapes of the nucleus being tabulated for the intranuclear
// cascade.  The profile (jrhodn), nucleon kind and parameter set (jbouvp) come from ncdnvp, the
// slot from currpt.  r in fm, densities in fm^-3.
#pragma once

namespace voran {

// Density of kind k (1 proton, 2 neutron) at r for profile jrhodn: symmetrised Fermi, or the
// harmonic-oscillator shell form when lshmdu is set.
double frhopn(double r, int k);
// Its radial derivative.
double frhppn(double r, int k);
// Protons plus neutrons.
double frhosf(double r);
// Radial Laplacian of the density of kind j: rho'' + 2 rho'/r (the limit 3 rho'' at r = 0).
double flappn(double r, int j);
// Density of the nucleus in slot iptcur with each kind cut off at its radius rdttnc.
double frhonc(double r);
// Symmetrised Woods-Saxon shape of kind j with the parameters of set jbouvp.
double fscsws(double r, int j);
// (1 - exp(-x))/x, by its series near 0.
double fsatpn(double x);

} // namespace voran
