// Roots of a function of one variable passed by name.  dzerof brackets the root and refines it
// by false position; dzero2 is the same routine for functions that themselves call dzerof (two
// levels of nesting); dzerop alternates bisection and false position.  Each call keeps its
// working state on its own stack frame.  fzero finds the exponent of an exponential through
// three points, for the interpolation with exponential tails.
#pragma once
#include "numerics/quadrature.hpp"

namespace voran {

// Root of func between xstrt and xend (either order) in x0; resid is the length of the last
// step (0 when an end is the root).  epseps > 0: relative tolerance on the abscissa; epseps <= 0:
// stop when |func| < -epseps.  |mxcall| bounds the counted calls (a message and the untested
// secant point when reached); mxcall <= 0 allows a search for a sign change on 19 inner points
// when the ends have the same sign, mxcall > 0 stops the run then.
void dzerof(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
            RealFunction func);
// The same routine with its own messages, for a function whose root dzerof seeks (or the
// reverse).
void dzero2(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
            RealFunction func);
// The same arguments; bisection steps alternate with false-position steps (the retained end's
// value halved when the same end is kept twice running), and a step is accepted as converged
// only when the root is also bracketed within the tolerance.
void dzerop(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
            RealFunction func);

// The same arguments; false position with the Illinois modification (the value of an end kept
// twice running halved), for the searches that plain false position would approach from one
// side only: a dozen calls where dzerof needs hundreds.  A short step is accepted only when
// the root is also bracketed within the tolerance; the last call of the function is at the
// returned root (not repeated when the converged step was there already).  The root differs
// from dzerof's within the tolerance, not bit for bit.
void dzeroi(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
            RealFunction func);

// Exponent a != 0 of y(x) = A·e^(a·x) + B through (0, f1), (xx2, f2), (xx3, f3); 0 (after a
// message on the listing and the error unit) when there is none.
double fzero(double xx2, double xx3, double f1, double f2, double f3);
// e^(x3·xx) - ff·e^(x2·xx) - omff with the members of cexpon: its zeros other than 0 are the
// exponents fzero looks for.  fexpo0 is the same function.
double fexpon(double& xx);
double fexpo0(double& xx);
} // namespace voran
