// Nucleon structure functions F1..F5 of deep-inelastic neutrino (and charged-lepton) scattering
// at the current x and Q^2, with the parton table of the target, from the parton densities.
#pragma once

namespace voran {

// GRV94/GRV98 sets and the F2-only options (nunst1), BBS (nunst2): xbjork in, the x used out.
void nunst1(int nunevt, double& xbjork);
void nunst2(int nunevt, double& xbjork);
// Cabibbo weights of the parton table for charged current.
void nunprc(int nunevt);
// F1..F5 from the parton table, charged and neutral current.
void nunscc(int nunevt, double xbjork);
void nunsnc(int nunevt, double xbjork);
// Scaling of the structure functions below the lowest Q^2 of the set.
double fqsnun(int nunevt, double q2mald);
// Rescaled x: Nachtmann variable, higher-twist and the Bodek-Yang forms.
double fxnnun(double xgfunc);
double fxtnun(double xgfunc);
double fxbnun(double xgfunc);
// Two-term F2 parametrisation at q2mild (q2nikn when |q2mild| < 1e-30, written back).
double fdlp94(double xx, double& q2mild);

} // namespace voran
