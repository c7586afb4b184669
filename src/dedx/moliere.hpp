// Moliere's multiple-scattering angular distribution in the reduced angle x = theta / theta0
// (theta0^2 = chi_c^2 B): its value and its sampling.
#pragma once

namespace voran {

// f(x) = f0 + f1/B + f2/B^2 (density in x dx up to the factor x; f0 = 2 exp(-x^2)); the three
// terms come back in f0mol, f1mol, f2mol (f2mol = 0 above x = 32.05).
double fmolie(double x, double buc, double& f0mol, double& f1mol, double& f2mol);
// The same without the separate terms.
double fmolie(double x, double buc);

// Samples the polar angle theta (up to pi) of one step with reduced thickness buc and width
// xr = theta0 (xr2 = theta0^2); lsamp draws new main random numbers, otherwise the previous
// ones are reused so that the reduced angle is kept; lbethc applies the large-angle factor
// sqrt(sin theta / theta). sinthe receives sin theta. icproj, eusplc, beta2, xr2 are not used.
double themol(bool lsamp, int icproj, double eusplc, double beta2, double buc, double xr,
              double xr2, double& sinthe, bool lbethc);

} // namespace voran
