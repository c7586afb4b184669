// Truncated Chebyshev series: how many terms a tabulated series needs for a given accuracy, and
// the value of the series by Clenshaw's recurrence.  The special functions expand themselves in
// such series on intervals mapped onto [-1, 1].
#pragma once

namespace voran {

// Number of leading terms of the series os[0..nos-1] (os points at the first coefficient) whose
// discarded tail sums, in single precision, to no more than eta.  Stops the run when nos < 1 or
// when even the last coefficient alone exceeds eta.
int inchby(const double* os, int nos, float eta);

// Value at x in [-1, 1] of the n-term Chebyshev series cs[0..n-1] (cs points at the first
// coefficient), the first coefficient entering with weight one half.  Stops the run for n < 1,
// n > 1000 or x outside [-1 - prec, 1 + prec].
double chbyev(double x, const double* cs, int n);

} // namespace voran
