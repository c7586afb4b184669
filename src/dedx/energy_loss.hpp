// Ionisation energy loss, delta rays, ranges, effective charges, non-ionising energy loss and
// multiple scattering of charged hadrons, muons and ions, as the transport loop uses them.
#pragma once

namespace voran {

// Energy lost over step (path x density factor) with fluctuations, in deke with the
// non-ionising shares; pla becomes the end-of-step momentum; step is shortened when the
// particle stops.
void enion(int ij, double zeff, double& pla, double eke, double& step, int imat, double& deke,
           double& deniel, double& denire, double& derdpa);
// Macroscopic cross section of explicit delta-ray production (per g/cm2).
double deltas(int ij, double eke, double pla, int imat);
// Produces a delta ray into genstk (projectile as product 1), or rejects the event.
void deltar(int ij, double eke, double pla, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int imat, bool& lrejec);

} // namespace voran
