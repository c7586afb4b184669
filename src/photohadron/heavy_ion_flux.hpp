// Equivalent-photon fluxes of fast nuclei in impact-parameter form: the flux outside the nuclear
// radius, the flux density at an impact parameter, the overlap part of the two-photon
// luminosity, and the modified Bessel functions they use.
#pragma once

namespace voran {

// F(xi), xi = omega R / gamma: flux of one nucleus outside its radius (without Z^2 alpha / omega).
double wkt_ggflcl(double xi);
// Flux density at impact parameter rho (GeV^-1) for photon energy w and Lorentz factor gamma.
double wkt_ggfnuc(double w, double rho, double gamma);
// Integral over b2 of both densities times the overlapping azimuth range, at photon-1 impact b1.
double wkt_ggfaux(double b1);
// Overlap part of the two-photon luminosity for the photons and nuclei in pofsrc.
double wkt_ggflcr(double xi);
// Modified Bessel functions I0, I1 (any x) and K0, K1 (x > 0), polynomial approximations.
double wkt_bessi0(double x);
double wkt_bessi1(double x);
double wkt_bessk0(double x);
double wkt_bessk1(double x);
// Number of t intervals the last wkt_ggflcr call integrated.
int wkt_ggflcr_intervals();

} // namespace voran
