// Analytic stopping power of charged particles: the Bethe formula (Moller and Bhabha for
// electrons and positrons) with the Sternheimer density effect, spin and Mott terms, Barkas and
// Bloch corrections, the shell correction fitted to tabulated proton and alpha stopping powers,
// the effective charge of ions and nuclear stopping. Results per unit density, negative.
#pragma once

namespace voran {

// Unrestricted stopping power of particle ij in material jmat: dE/dx in GeV cm2/g at kinetic
// energy epo (GeV) when ldedx, else dp/dx in GeV/c cm2/g at momentum epo (GeV/c).
double dpdxio(int ij, double epo, int jmat, bool ldedx);
// The same with energy transfers to electrons limited to tdmax (GeV).
double dpdxre(int ij, double epo, double tdmax, int jmat, bool ldedx);

// The stopping power of one point, shared with the tabulation at START.
namespace stopping_point {

struct Point {
  double eta2 = 0, beta2 = 0, x = 0; // eta^2, beta^2 and log10(beta gamma)
  double tmax = 0, tcut = 0;         // largest transfer and the cut
  double f = 0, fu = 0;              // restricted and unrestricted stopping numbers (with I_t)
  double delta = 0;                  // density effect
  double c = 0;                      // low-energy (shell) correction
  double l1 = 0, l2 = 0;             // Barkas and Bloch terms of the projectile
  double akk = 0;                    // prefactor d0 z^2 g^2/beta^2
  double sr = 0, su = 0;             // restricted and unrestricted stopping, GeV cm2/g
  bool restricted = false;           // the cut lies below the largest transfer
};

// Evaluates the ionisation stopping of particle ij (mass am(ij)) at momentum p, total energy e
// and kinetic energy t in material m with energy transfers limited to tc. With ltable (the
// tabulation) a negative density effect is reported and taken as 0; otherwise a density
// effect below -0.1 stops the run.
void evaluate(int ij, int m, double p, double e, double t, double tc, bool ltable, Point& pt);

} // namespace stopping_point

} // namespace voran
