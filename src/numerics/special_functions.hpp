// Error functions, Dawson's integral and the inverse hyperbolic functions in double precision.
// Each evaluates a truncated Chebyshev series on a few argument ranges and asymptotic forms
// beyond them; the term counts and range limits are fixed at the first call from the machine
// constants.
//
// Note: voran::asinh and voran::acosh hide the C library functions of the same name for
// unqualified calls inside namespace voran; write std::asinh / std::acosh to reach those.
#pragma once

namespace voran {

// erf(x).
double erffun(double x);
// erfc(x) = 1 - erf(x), accurate also where it is tiny.  Stops the run for x above about 26.53,
// where the result underflows.
double erfcfn(double x);
// Dawson's integral F(x) = exp(-x^2) * integral from 0 to x of exp(t^2) dt.  Beyond
// |x| = 2.24e307 it writes a warning on the error unit and returns 0.
double dawsni(double x);
// Inverse hyperbolic sine.
double asinh(double x);
// Inverse hyperbolic cosine, x >= 1; a smaller x stops the run with "ACOSH".
double acosh(double x);

} // namespace voran
