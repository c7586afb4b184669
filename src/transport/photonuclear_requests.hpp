// Photonuclear interactions sampled in the electromagnetic shower, handed to the main stack with
// the inelastic biasing of photons.
#pragma once

namespace voran {

// Pushes the photon (energy ekin, direction, polarisation, position, region mreg, lattice cell
// mmlatt, nearest-boundary distance dunear, age agehlp, generation llo, user flag and
// attributes, history pointer ihsptr, photonuclear macroscopic cross section sgphnc) on the main
// stack flagged for an immediate photonuclear interaction, with the weight the biasing gives
// it; wee comes back as the weight left in the shower and lpsurv tells whether the photon goes
// on there.
void pphnev(double ekin, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double xx, double yy, double zz, int mreg, int mmlatt, double& wee,
            double dunear, double agehlp, int llo, int llouhl, const double* spauhl,
            const int* ispuhl, int& ihsptr, double sgphnc, bool& lpsurv);

// Requests refused so far in the run for want of room on the stack.
int pphnev_refusals();
// Forgets the refusals counted so far, as at the start of a run (for tests that fill the stack
// in one process more than once).
void pphnev_reset();

} // namespace voran
