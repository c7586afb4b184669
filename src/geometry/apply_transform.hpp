// Application of one slot of the transformation table to a batch of points or directions given
// as three parallel component arrays, updated in place. Slot krotat must lie in 1..9999 (any
// other value, and npoint < 1, leave the arrays unchanged); callers holding signed
// transformation numbers pick the forward or the backward routine by the sign and pass the
// magnitude. An undefined slot is the identity.
#pragma once

namespace voran {

// Points, forwards: p <- R (p + t).
void dotrsf(int npoint, double* xpoint, double* ypoint, double* zpoint, int krotat);
// Directions, forwards: v <- R v.
void dortno(int npoint, double* xpoint, double* ypoint, double* zpoint, int krotat);
// Points, backwards: p <- R^T p - t (undoes dotrsf).
void undotr(int npoint, double* xpoint, double* ypoint, double* zpoint, int krotat);
// Directions, backwards: v <- R^T v (undoes dortno).
void undrto(int npoint, double* xpoint, double* ypoint, double* zpoint, int krotat);

} // namespace voran
