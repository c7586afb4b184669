// Deep-inelastic kinematics at the current Q^2 (x range, W^2, y and its range) and the
// double-differential cross section from the structure functions, without the factor G_F^2.
#pragma once

namespace voran {

double fxbjma(int nunevt);
double fxbjmi(int nunevt);
double fw2nun(double x);
// y and its limits at x; ixychk 1 when x is kinematically impossible.
void nunyin(int nunevt, double x, int& ixychk);
// Structure functions and parton densities of the selected set at (x, Q^2); x in/out.
void nunsel(int nunevt, double& x);
// d2sigma/dx dy and d2sigma/dx dQ^2 (over G_F^2) at (x, Q^2, yinela).
void nundcs(int nunevt, double x);
// Integrands of the cross-section tests: 1e20 d2sigma/dx dQ^2 x v at x = exp(xgfunc) (v the
// valence or sea fraction of the struck quark), and d sigma/d ln Q^2 at Q^2 = exp(q2intv).
double fd2sdx(double xgfunc);
double fd2sdq(double q2intv);

} // namespace voran
