// Dilogarithm and trilogarithm of a real argument, complete elliptic integrals and the
// integral of w^(n-1) ln(wmax/w): closed-form building blocks of analytic cross sections.
#pragma once

namespace voran {

// Li2(xr) for 0 <= xr <= 1 by a 27-term power series (about x or 1 - x); 0 outside.
double pllg2h(double xr);
// Li2(xr) for every real xr; for xr > 1 its real part.
double pllog2(double xr);
// Li3(xr) for -1 < xr <= 1.  Outside that range a message goes to the error unit and 0 is
// returned.
double pllog3(double xr);
// Complete elliptic integrals of the first (ck = K) and second (ce = E) kind of the modulus
// wk, |wk| <= 1, by Hastings' polynomial approximations (error below 2e-8).  At wk = 1,
// ck = 1e30 and ce = 1.  Stops the run through flabrt for a modulus outside (-1, 1].
void celkef(double wk, double& ck, double& ce);
// Integral from omega0 to omega of w^(n-1) ln(omemax/w) dw for an integer n >= 0; stops the
// run through flabrt for n < 0.
double dlgomn(double omega, double omemax, double omega0, int n);

} // namespace voran
