// Q^2 and Bjorken-x sampling of a deep-inelastic neutrino event by rejection under envelopes:
// Lorentzian A / (1 + (v/B)^2) in Q^2 and in x with A and B interpolated in the neutrino energy
// from built-in tables (per channel, current, neutrino flavour and target), or flat and linear
// Q^2 envelopes and a flat x envelope for the test modes.
#pragma once

namespace voran {

// Draws Q^2 into nikncm.q2nikn and sets the x limits for it; q2func: the x-integrated cross
// section there, q2test: the envelope there; q2mold: the lower Q^2 limit of the channel before
// the driver adjusted it.
void nunsaq(int nunevt, double& q2func, double& q2test, double q2mold);
// Draws x at the current Q^2; ixychk 1 after 1000 rejected trials, else 0.
void nunsax(int nunevt, double& xbjork, double& gxtest, int& ixychk);
// Draws Q^2 (into nikncm.q2nikn, with its x limits) and x together from d2sigma/dx dQ^2 under
// the Lorentzian envelopes of both; q2mold as for nunsaq. The pairs follow the density of nunsaq
// followed by nunsax, without an integration over x per trial.
void dis_q2_x_sample(double q2mold, double& xbjork);
// Integrand over ln x of the Q^2 step (1e20 d2sigma/dx dQ^2 x, over G_F^2).
double fqxnun(double xgfunc);
// Lorentzian envelope parameters at the event's energy: nabfac 1 the height A, 2 the width B;
// Q^2 of the charm, deep-inelastic and combined channels, then x of the same.
double fgq2mc(int nabfac);
double fgq2md(int nabfac);
double fgq2me(int nabfac);
double fgxbmc(int nabfac);
double fgxbmd(int nabfac);
double fgxbme(int nabfac);
// Linear Q^2 envelope (or its primitive with lgprim), flat Q^2 envelope height, flat x
// envelope (or its primitive).
double fgqnun(double q2);
double fgmnun(int nunevt);
double fgxnun(double x);
// Envelope scan of the first-event test mode.
void nunplo(int nunevt, double xbjork, int ilivel);

// The x-integrated cross section (over G_F^2) at Q^2 for the channel in nikncm; lcheck: an
// empty x range stops the run.
double dis_q2_density(double q2, bool lcheck);

} // namespace voran
