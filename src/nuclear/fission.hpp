// Fission of excited nuclei: the barrier of the liquid drop with the ground-state shell and
// pairing correction, the barrier transmission, the fission probability against neutron
// emission, and the split of a fissioning nucleus into two fragments.  MeV and MeV/c.
#pragma once

namespace voran {

// Fission barrier (MeV) of the nucleus (z, a) at zero spin; db returns the difference between
// the two humps (0 for a single hump).  se and lncmss are not used.
double fssbrr(double z, double a, double se, double& db, bool lncmss);

// Probability that the nucleus (z, a) at excitation u fissions rather than emits a neutron;
// ilvflg is the level-density option word passed to geta.  Below Z = 88 it also stores the
// barrier and hump difference in ebfiss, dbfiss of higfis.
double fprob(double z, double a, double u, bool lncmss, const int* ilvflg);

// Hill-Wheeler transmission of a one- or two-humped barrier at excitation u.
double fsbrtr(int ja, int jz, double ebfiss, double dbfiss, double u);

// Splits the nucleus (ja, jz) with excitation u, kinetic energy ekrs, total rest energy umo and
// laboratory motion gamcm, etacm along coslff(1:3, 0) into two fragments appended to higfis.
// The caller sets lhefss; it is cleared when no acceptable split is found.
void fisfra(int ja, int jz, double u, double ekrs, double umo, double gamcm, double etacm,
            double amumev, bool lncmss, int ihyres, const int* khyres, const double* bhyres);

} // namespace voran
