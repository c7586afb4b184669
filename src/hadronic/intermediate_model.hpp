// The older intermediate-energy hadron-nucleus model for projectiles below the momentum
// threshold on nuclei: the Fermi gas and cascade parameters of the target, the pre-sampled
// knock-on nucleons, the collision with one Fermi-moving bound nucleon, and the event itself.
#pragma once

namespace voran {

// Fermi gas of the target (zztar, bbtar) and the cascade fraction of projectile kproj.
void corrin(double zztar, double bbtar, int kproj, double pproj, double eke);
// Mean cascade energies and spectra for the effective kinetic energy ekeff; corrnc also
// samples the cascade energy, the grey nucleons and the excitation they leave.
void corstp(double ekeff);
void corrnc(double ekeff);
// Mean multiplicity avnmlt, energy parameter avneke and slope emencl of cascade nucleons of
// kind incln (1 p, 2 n).
void pcsprm(int incln, double ekeff, double atweig, double sqatwe, double& avnmlt, double& avneke,
            double& emencl);
// Knock-on nucleon of kind it: a stored sample first, else a fresh one, with its angle.
void rbkekv(int it, double* exsop, double to, double amss, double& tkin, double& tstrck,
            double& pstrck, double arecl, double& tkrecl, double& cod, double& sid);
// Stores one fresh sample of kind it (lzeroi: empties both stores instead).
void rbkini(int it, bool lzeroi, double* exsop, double& tkin, double& tstrck, double& pstrck,
            double arecl, double& tkrecl);
// Drops the last stored sample of kind it.
void rbkmin(int it);
// Number of stored samples of kind it.
int rbkstored(int it);
// Fermi momentum and masses of the struck nucleon's collision; the collision itself with the
// products in finlsp (laboratory); the two-chain model through the finlsp list.
void ferset();
void ferhav(int kp, double eproj, double pproj, double txx, double tyy, double tzz);
void hinhev(int n, double plab, double elab, int itta);
// One event of the model for projectile itttt of total energy elab.
void pelmov(int itttt, double elab, double cx, double cy, double cz, double bbtar, double zztar,
            double rhoo);

} // namespace voran
