// Interpolation of tabulated data in energy by the interpolation laws of evaluated data files
// (1 histogram, 0 and 2 linear-linear, 3 linear in ln E, 4 ln y linear in E, 5 log-log), with end
// codes for energies outside the table: law code = law + 100 * low-end code + 10000 * high-end
// code; an end code 1 gives zero, 2 log-log extrapolation (law 5 only), any other holds the end
// value.
#pragma once

namespace voran {

// Interpolates the nxbin values of each of the nebin energy points ematrx (fmatrx, the values of
// a point contiguous) at energy ekeneu with law code jntlaw; writes sigpwx(1..nxbin).
void inpwxs(double ekeneu, const double* fmatrx, const double* ematrx, int nxbin, int nebin,
            int jntlaw, double* sigpwx);
// The same for a table of nintlw ranges: range k ends at point nendlw(k) and has law code
// intlaw(k); neighbouring ranges share their boundary point.
void inpwdt(double ecurr, const double* fmatrx, const double* ematrx, int nxbin, int nebin,
            const int* intlaw, const int* nendlw, int nintlw, double* sigpwx);

} // namespace voran
