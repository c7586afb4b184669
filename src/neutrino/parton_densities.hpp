// Parton densities of the proton for the deep-inelastic structure functions: the analytic GRV94
// sets, the GRV98 density and F2 grids read from their files and interpolated bilinearly in
// (ln x, ln Q^2), and the BBS statistical parametrisation. x is the argument, Q^2 is q2nikn;
// results go to nuncom.
#pragma once

namespace voran {

// GRV94 leading order, next-to-leading order (MS-bar, DIS scheme): x u_v, x d_v, x(dbar - ubar),
// x(ubar + dbar), x s, x g and the scales of the set.
void lgrv94(double x);
void hgrv94(double x);
void dgrv94(double x);
// GRV94 shapes: valence, sea/gluon and strange sea.
double fvgr94(double x, double gn, double ak, double bk, double a, double b, double c, double d);
double fwgr94(double x, double s, double al, double be, double ak, double bk, double a, double b,
              double c, double d, double e, double es);
double fsgr94(double x, double s, double al, double be, double ak, double ag, double b, double d,
              double e, double es);

// Reads the GRV98 density grid of set isetun (the run reads it at START, so that a damaged
// file stops the run before the first event).
void grv98_grid();
// GRV98 densities of set isetun from its grid file (read on the first call if not yet read).
void pgrv98(double x);
// GRV98 proton F2 of set isetun at q2mild (q2nikn when |q2mild| < 1e-30, written back).
void gr98f2(double x, double& q2mild);
// Forgets the grid gr98f2 read, as at the start of a run (for tests that make it read a damaged
// or missing grid in a process that read one before).
void gr98f2_reset();
// Bilinear interpolation at xintp(1..2) on the nodes x(1..N1+N2) of f(N1*N2), first index
// fastest; continued linearly outside the nodes.
double fl2int(int ndim, const double* xintp, const int* nmx, const double* x, const double* f);

// x times the density of BBS member jbbspd.
double bbspdf(double x);

} // namespace voran
