// Decays of unstable particles and radioactive decays of nuclei at rest.
#pragma once

namespace voran {

// Decay of particle ijij (momentum poo, kinetic energy eke, direction, polarisation, weight we)
// in flight or at rest into genstk.  biadec is the decay-biasing factor of the transport loop:
// above 5e-16 a survivor of weight (1 - b) we stays in entry 1, below -5e-16 the survivor is
// played by Russian roulette and biadec returns |b|.
void dcayev(int ijij, double poo, double eke, double txi, double tyi, double tzi, double txxpol,
            double tyypol, double tzzpol, double we, double& biadec);
// Forgets the anomaly messages of dcayev printed so far (at most 1000 a run), as at the start of
// a run (for tests that make many decays in one process).
void dcayev_reset();

// Phase-space decay of a system of mass umo moving with kinetic energy ekin along (txx, tyy,
// tzz) into npdcy particles of masses amdcy; laboratory kinetic energies, momenta and direction
// cosines into the arrays ekdcy, ptdcy, cxdcy, cydcy, czdcy (npdcy elements each).  ldaltz
// weights the configurations with the pi0 electromagnetic form factor of the Dalitz decay.
void gnbdcy(double umo, double pla, double ekin, double txx, double tyy, double tzz, int npdcy,
            const double* amdcy, double* ekdcy, double* ptdcy, double* cxdcy, double* cydcy,
            double* czdcy, bool ldaltz);

// Muon decay with the V-A matrix element and the muon spin (|txxpol| > 1: unpolarised); the
// renormalised spin is written back.  Products from np0 + 1, weight we.
void muodcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double& txxpol,
            double& tyypol, double& tzzpol, double we);
// Leptonic tau decay, electron or muon channel, with the V-A matrix element and the tau spin.
void taldcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double& txxpol,
            double& tyypol, double& tzzpol, double we);
// Hadronic tau decay through the decay-channel table, without charged-lepton channels.
void tahdcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double& txxpol,
            double& tyypol, double& tzzpol, double we);
// Two-body leptonic decay of a charged pion or kaon into lepton kp1 and neutrino kp2 (below 1:
// the muon channel, written back), the lepton carrying its V-A spin.
void pikdcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double we,
            int& kp1, int& kp2);
// K-l3 decay of a charged kaon or K-long into pion kp1, lepton kp2 and neutrino kp3 (any below
// 1: the channel is chosen here and written back), with linear form factors.
void kl3dcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double we,
            int& kp1, int& kp2, int& kp3);

// Envelope of the unpolarised three-body weight 32 (P.p3)(p1.p2) for a parent of mass ma and a
// charged lepton of mass ml: (M^2 + m^2)^2 / M^2 (M^2 - m^2 + sqrt(M^4 + m^4 - 3 M^2 m^2)).
double lepton_envelope(double ma, double ml);

// Three-body leptonic decay at rest of a parent of mass ama into a charged lepton (aml) and two
// neutral particles (amb, amn) with the V-A weight, unpolarised; with the direction biasing of
// the current decay set, product kpdcdr is turned onto the biased direction and wcrrtn returns
// its weight.
void lepdcy(double ama, double aml, double amb, double amn, double& etl, double& pxl, double& pyl,
            double& pzl, double& etb, double& pxb, double& pyb, double& pzb, double& etn,
            double& pxn, double& pyn, double& pzn, double& wcrrtn);
// The same for a parent with polarisation pol along +z.
void lepdcp(double ama, double aml, double amb, double amn, double pol, double& etl, double& pxl,
            double& pyl, double& pzl, double& etb, double& pxb, double& pyb, double& pzb,
            double& etn, double& pxn, double& pyn, double& pzn, double& wcrrtn);

} // namespace voran
