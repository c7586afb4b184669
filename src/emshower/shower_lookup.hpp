// Lookups in the per-medium shower tables of the storage pool: interpolation on a logarithmic
// energy grid, total macroscopic cross sections of electrons, positrons and photons, the photon
// cross section of a region, and the restricted stopping powers of electrons and positrons.
#pragma once

namespace voran {

// Linear interpolation at ln E = aloge in the table f(0..mxtb) whose node k lies at
// ln E = (k - etab0) / etab1; never negative.  The first form reads a table in memory, the second
// the pool table whose entry 0 is the double word ptr.
double gtwydf(double aloge, const double* ftabvl, double etab1, double etab0, int mxtb);
double gtwydf(double aloge, long ptr, double etab1, double etab0, int mxtb);
// Total macroscopic cross section (1/cm, nominal density) of an electron (ij < 0), positron
// (ij > 0) or photon (ij = 0) at ln energy elke in shower medium mmat; for e+/e- the ionisation
// part is rescaled by srhemi/srhemo.
double sgttep(int ij, double eke, double elke, int mmat, int lenold, double srhemi, double srhemo);
// Photon macroscopic cross section (1/cm) of region mreg at egev (GeV), with the photoelectric
// part exact below the K edges; rdnlng the inverse radiation length of its medium.
double phxsec(int mreg, double egev, double& rdnlng);
// Path length (cm) along which a positron of kinetic energy eke in grid bin lelke of medium
// `medium` loses deltae, the stopping power being dedxem at eke and srhemi times the table.
double fpdedx(int lelke, int medium, double eke, double dedxem, double deltae, double srhemi);

} // namespace voran
