// Shower media at START: constants, thresholds and composition of every medium (wydstp) and
// the electron, positron and photon tables of one medium on its logarithmic grids (fllwyd).
#pragma once

namespace voran {

// The largest momentum (GeV/c) the photon and e+/e- tables must reach: pbmmax, except for an
// ion beam. pbmmax bounds what one nucleon of an ion brings, but the products of an ion's
// collisions share the energy of every nucleon that takes part: a photon from a gold ion of
// 100 GeV per nucleon in water can carry some 400 GeV, above the 367 GeV/c of pbmmax. No
// photon or electron can carry more than the kinetic energy of the whole ion and the few MeV of
// nuclear transitions, which stay below the momentum of the whole ion with the margin of its
// spread: that is the top for an ion beam.
double shower_top_momentum();
// A logarithmic shower grid: node k = 0..n at ln energy (k - e0) / e1 (shower units).
struct ShowerGrid {
  int n;
  double e1, e0;
};
// The photon grid from emin to emax and the kinetic-energy grid of e+/e- from tmin to tmax,
// with the step of the range up to eref (tref) <= emax (tmax): nodes of that step are added
// above eref until the top is reached, so that a higher top leaves the nodes below unchanged.
ShowerGrid photon_grid(double emin, double eref, double emax);
ShowerGrid electron_grid(double tmin, double tref, double tmax);

void wydstp();
// One call of the pair-production correction so that its per-element parameters exist.
void paistp();
// Tables of medium mdpmf: iflag != 0 the e+/e- part, iflag <= 0 the photon part.
void fllwyd(int iflag);
// Compton (Klein-Nishina) and annihilation-in-flight cross sections of material mmat: sigmmb in
// mb per atom, the mean free paths in g/cm2; energies in GeV.
void xscmpt(double e, int mmat, double& sigmmb, double& cmpmfp);
void xsifan(double eke, int mmat, double& sigmmb, double& annmfp);
// Elastic scattering and impact ionisation of e+/e- (none) and muon-pair production by photons
// of energy egam (shower units) in the medium under tabulation, 1/cm.
double xselst(int iq, double eke);
double xsimpi(int iq, double eke);
double xsprmu(double egam);

} // namespace voran
