// Potential tables of a cascade projectile other than a nucleon over the radial shells of the
// current nucleus (slot iptcur): per shell its potential energy vptbpr, local momentum squared
// ppreff, folding radius rmseff and effective proton and neutron densities rhoeff (nucpot), the
// binding terms bnddff, bndfco, ekcopo, the end of the effective matter (mesfbn of incpot,
// radeff) and the barrier outside it (vcoumx, ivcomx of nucsft).  The projectile is kprin of
// nucge3 with the energy ekecon and radius radpro of nucge2 and the binding energies bndpot,
// bndnuc of nucge3.
//
// The shell tables are arrays in the layout of the storage pool (first index fastest):
//   vcosft(i), i = 1..mcsfbn        Coulomb potential of a unit positive charge per shell
//   vposft                          the nucleon potential table (not read)
//   rhosft(i, j, k), j = 1..nsfrht  densities, unsmeared (j = 1) and smeared; k = 1 p, 2 n
//   radsft(i), i = 0..mcsfbn        shell boundaries (radsft[0] is the centre)
//   rlpsft(i, k), i = 1..mvsfbn     two further per-shell quantities of the local potentials
// sgrhfl[0], sgrhfl[1]: the projectile's cross sections on protons and neutrons, fm^2.
// At most 49 shells in all (vptbpr holds shell mcsfbn + 1); the kaon and hyperon members read
// the first Coulomb shell and need mcsfbn > mvsfbn.  Otherwise the run stops.
#pragma once

namespace voran {

// Pions (codes 13, 14, 23; the local potential of the pion tables).
void piovpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* vposft, const double* rhosft, const double* radsft, const double* rlpsft,
            const double* sgrhfl);
// Kaons (15, 24) and antikaons (16, 25).
void kaovpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* vposft, const double* rhosft, const double* radsft, const double* rlpsft,
            const double* sgrhfl);
void kbavpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* vposft, const double* rhosft, const double* radsft, const double* rlpsft,
            const double* sgrhfl);
// Hyperons and antihyperons, by charge.
void hypvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* vposft, const double* rhosft, const double* radsft, const double* rlpsft,
            const double* sgrhfl);
void ahyvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* vposft, const double* rhosft, const double* radsft, const double* rlpsft,
            const double* sgrhfl);
// Antinucleons, always with the unsmeared densities in the optical term.
void ancvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* vposft, const double* rhosft, const double* radsft, const double* rlpsft,
            const double* sgrhfl);
// Meson resonance kres, identified by its quark content first.
void mrsvpi(int kres, int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* vposft, const double* rhosft, const double* radsft, const double* rlpsft,
            const double* sgrhfl);

} // namespace voran
