// Interpolation in one-dimensional tables on an equally spaced or an arbitrary increasing grid:
// four-point cubics, blends of two parabolas (in the values or in their logarithms), linear
// interpolation.  Tables are passed
// as a pointer to their first entry; entry i of a table of np entries is tab[i - 1].
#pragma once

namespace voran {

// Four-point interpolation at xx in tab(1..np), np >= 3, on the grid x0 + (i - 1)·xh: the
// Catmull-Rom cubic inside, the end parabolas in the first and last interval (and up to one
// step below x0).  Further below or beyond the table: a message and the end value.
void e4intp(double xx, double& tintp, double xh, double x0, const double* tab, int np);
// The same for columns na0..na1 of tab(np, nar) (column-major), results in tintp(na0..na1);
// outside the table: a message and zeros.
void e4aint(double xx, double* tintp, double xh, double x0, const double* tab, int np, int nar,
            int na0, int na1);
// Arbitrary grid xi(1..np), np >= 3: blend of the two parabolas through the interval's
// neighbours; outside the grid the end parabola is extrapolated.
void d4intp(double xx, double& tintp, const double* xi, const double* tab, int np);
// Arbitrary grid, positive values: blend of two parabolas in ln(tab), with a power-law tail
// where the table drops to zero; outside the grid the end value.
void u4intp(double xx, double& tintp, const double* xi, const double* tab, int np);
// Linear interpolation on an arbitrary grid; 0 outside it (or for idimen < 2).
double yinter(double xvalue, const double* xarray, const double* yarray, int idimen);
// Linear interpolation on an arbitrary grid, the end intervals extrapolated.
double yd2int(double x, const double* xtab, const double* ytab, int np);
// Linear interpolation on the grid x0 + (i - 1)·xh, the end intervals extrapolated.
double ye2int(double x, double xh, double x0, const double* ytab, int np);
// Coefficients of y = aa·x² + bb·x + cc through three points of distinct abscissae.
void parabo(double& aa, double& bb, double& cc, double x1, double x2, double x3, double y1,
            double y2, double y3);

} // namespace voran
