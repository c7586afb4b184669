// The hooks through which an outside neutrino event generator can be attached.  In this
// program no generator is attached and every hook is empty: fnuxev never reports an event.
#pragma once

namespace voran {

// Prepares the generator for projectile leptcr (published Monte Carlo numbering), current
// iccurr (2 charged, 3 neutral) and target (atrgt, ztrgt).
void fnuxin(int& leptcr, int& iccurr, double& atrgt, double& ztrgt);
// One-time preparation after the first fnuxin.
void fnuxfl();
// nevp -1: empty the store before an event; +1: put the generated events into precmm and raise
// lupqor.
void qorfll(int& nevp);
// The projectile's momentum (GeV/c) and position.
void fnuxgp(double* pnux, double* xnux);
// Generates one event at neutrino energy denu on a nucleon of charge jztrgt with interaction
// type intflg; lnuxev true when an event was made.
void fnuxev(double& denu, int& jztrgt, int& intflg, bool& lnuxev);

} // namespace voran
