// Numerical helpers of the data-file readers.
#pragma once

namespace voran {

// A single-precision value widened to double precision rounded to six significant digits (so
// that the decimal value written to the file comes back exactly); 0 stays 0, and a value that
// is not finite comes back unchanged without a floating-point exception.
double wrea8(float rea4);
// Interpolates at ekeneu in the single-precision table exmatr(nxbin, nebin) whose first row
// holds the nebin increasing energies and rows 2..nxbin the values, with the
// interpolation law intlaw (1 histogram, 0 or 2 linear, 3 linear in ln E, 4 ln y linear in E,
// 5 log-log); outside the table the end values are held.  Writes sigpwx(1..nxbin-1).
void intpwx(double ekeneu, const float* exmatr, int nxbin, int nebin, int intlaw, double* sigpwx);
// The same, the energies' interval looked for within entries ia0..ib0 (1-based; widened where
// they do not hold the energy, so that the result is always intpwx's).
void intpwx_within(double ekeneu, const float* exmatr, int nxbin, int nebin, int intlaw,
                   double* sigpwx, int ia0, int ib0);

} // namespace voran
