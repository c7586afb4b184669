// Interpolation on an arbitrary increasing grid with a cubic of zero curvature in the first
// interval and, on request, exponential tails A·e^(a·x) + B through the last entries (for
// spectra that fall exponentially towards their upper end).
#pragma once

namespace voran {

// Value at xx of the table tab(1..np) on the increasing grid xi(1..np), np >= 4; the end values
// outside the grid.  Inside, blends of the two parabolas through the interval's neighbours; the
// first interval uses a cubic with zero curvature at xi(1).  np0 is the number of trailing
// exponential fits (for xx inside the grid a value <= 0 is stored back as -1, above 2 as 2):
// -1 none (the last interval then a cubic of zero curvature at xi(np)), 1 through the last three
// entries, 2 also through entries np - 3 .. np - 1.  The fits are computed once and kept while
// the flags of expexp are set: the caller clears them for a new table.  Where no exponential
// passes through three entries (collinear or not monotonic) the fit falls back to linear
// interpolation between them.
void finter(double xx, double& tintp, const double* xi, const double* tab, int np, int& np0);

} // namespace voran
