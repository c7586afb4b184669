// Shower media at START: constants, thresholds and composition of every medium (wydstp) and
// the electron, positron and photon tables of one medium on its logarithmic grids (fllwyd).
#pragma once

namespace voran {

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
