// The gamma function of a real argument in double precision, with its two helpers: the range
// of arguments for which it is representable, and the correction term of Stirling's formula.
#pragma once

namespace voran {

// Gamma(x).  Stops the run at 0 and the negative integers, too near a negative integer for
// half precision, and where the result overflows or underflows.
double gamfun(double x);
// Limits xmin < x < xmax inside which Gamma(x) neither overflows nor underflows.
void gmfnlm(double& xmin, double& xmax);
// ln Gamma(x) - ((x - 1/2) ln x - x + ln sqrt(2 pi)) for x >= 10 (a smaller x stops the run).
double crlggm(double x);

} // namespace voran
