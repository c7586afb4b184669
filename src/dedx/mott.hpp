// Spin and Mott corrections to the energy-transfer spectrum of electrons knocked out by a fast
// charged particle: the factor R(T) that multiplies the Rutherford spectrum, and its integrals
// over a transfer interval. With lrnorm the renormalised form is used (a0 = 1); with lmttsu
// the coefficients are set up from the arguments, otherwise those of the last set-up are used.
#pragma once

namespace voran {

// The correction factor at velocity betain, sin(theta/2) = sinth2, charge izz.
double emottc(double betain, double sinth2, int izz, bool lrnorm, bool lmttsu);
// t0 times the integral of R(T)/T^2 over [t0, t1] (t0 > 0, t1 <= tmax).
double sgdmtc(double t0, double t1, double tmax, double betain, int izz, bool lrnorm, bool lmttsu);
// The integral of (R(T) - 1)/T over [t0, t1] (t1 <= tmax).
double tsdmtc(double t0, double t1, double tmax, double betain, int izz, bool lrnorm, bool lmttsu);

// Checks the Mott-correction tables read from the nuclear data file when the Mott correction
// of ions is on; stops the run when they are empty or out of range. A set-up kept from tables
// read before is dropped (tables changed in place need this call before the next set-up).
void mttini();

} // namespace voran
