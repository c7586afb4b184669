// Legendre and Laguerre polynomials by their recurrences, cubic Bezier curves and the real
// roots of polynomials of degree up to three.
#pragma once

namespace voran {

// Fills plgndr[l] = P_l(x) for l = 0..lmax (lmax >= 0, plgndr has lmax + 1 entries) and
// returns P_lmax(x).
double flgndr(double x, int lmax, double* plgndr);
// Fills plag[m] = L_m^(a)(x), the generalised Laguerre polynomials, for m = 0..n (n >= 0) and
// returns L_n^(a)(x).
double flagrr(double x, int n, double a, double* plag);
// x^(a/2) e^(-x/2) sum_{i=0..n} aco[i] L_i^(a)(x) for 0 <= n <= 20; x^(a/2) is 1 for
// |a| <= 5e-16.
double flgexp(double x, int n, double a, const double* aco);

// The cubic Bezier curve of control values pbezie[0..3] at the parameter x in [0, 1].
double fbezie(double x, const double* pbezie);
// Integral from omega0 to omega of w^(nomega-1) B(w) ln(omemax/w) dw, where B is the cubic
// Bezier curve of control values pbezie[0..3] laid over [omega0, omega1].
double bezlni(double omega, double omemax, double omega1, double omega0, const double* pbezie,
              int nomega);
// Real roots of aa0 x^3 + aa1 x^2 + aa2 x + aa3 = 0 into x[0..2], unused entries -1e30.
// x0 is the scale of the roots (a magnitude below 1e-30 is replaced by 1 and stored back).
// nrad: the number of roots; 0 for a quadratic without real roots, -1 for an impossible
// equation, 999999999 when every coefficient is zero (x is left unchanged in those cases).
void radcub(double aa0, double aa1, double aa2, double aa3, double* x, double& x0, int& nrad);

} // namespace voran
