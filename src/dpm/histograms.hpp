// The generator's histogram store and its line-printer output: bin readout, step graphs with a
// linear or logarithmic y axis and the multi-curve scatter plot.
#pragma once

namespace voran {

// Edges, weighted mean value and normalised content with its error of bin ibin of histogram
// ihis; kevt is the caller's event count, norm the normalisation code 0..8.
void dt_getbin(int ihis, int ibin, int kevt, int norm, double& xlow, double& xhi, double& xmean,
               double& ymean, double& yerr);
// Forgets the store's state between calls (first booking, last event number, flush counter), as
// at the start of a run.
void dt_histograms_reset();
// Number of times the current event of every histogram has been closed in this run.
int dt_evthis_count();

// Character graph of 20 rows and 70 columns of the curve (x, y1) of n points; iarg > 1 also marks
// the points (x, y2).
void dt_xgraph(int n, int iarg, const double* x, const double* y1, const double* y2);
// The same with a logarithmic y axis; values below the plotted minimum are raised to it in the
// caller's arrays.
void dt_xglogy(int n, int iarg, const double* x, double* y1, double* y2);
// Scales of the last graph: x range and step per column, y range and step per row, and for the
// logarithmic graph its widened limits (logarithms).
struct DtGraphScales {
  double xmin = 0, xmax = 0, xzoom = 0, ymin = 0, ymax = 0, yzoom = 0, yma = 0, ymi = 0;
};
inline DtGraphScales dt_graph_scales;

// Scatter plot of mm curves of m points each (curve j in elements (j-1)*m .. j*m-1 of x and y,
// n their length): x down the page in 50 rows from xo with step dx, y across in 101 columns from
// yo with step dy.
void dt_srplot(const double* x, const double* y, int n, int m, int mm, double xo, double dx,
               double yo, double dy);

} // namespace voran
