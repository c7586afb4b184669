// Roots of a function of one variable passed by name.  dzerof brackets the root and refines it
// by false position; dzero2 is the same routine for functions that themselves call dzerof (two
// levels of nesting).  Each call keeps its working state on its own stack frame.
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
} // namespace voran
