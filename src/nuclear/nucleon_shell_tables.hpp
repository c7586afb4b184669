// The potential table that moves a nucleon projectile through a cascade nucleus, from the
// nucleus's radial shell tables.
#pragma once

namespace voran {

// For the current projectile (kprin of nucge3, 1 proton or 8 neutron, kinetic energy ekecon and
// radius radpro of nucge2) in the nucleus of the current slot (iptcur of currpt), fills per shell
// the projectile's potential energy vptbpr (Coulomb included for protons), its local momentum
// squared ppreff (-1 where its local kinetic energy is not positive), and the proton and neutron
// densities rhoeff folded over a range set by its wavelength, its size and its cross sections
// (rmseff), with the binding corrections bnddff, bndfco, the corrected energy ekcopo, the end of
// the potential table (mesfbn of incpot, vprnuc, radeff) and the highest potential outside the
// nuclear density (ivcomx, vcoumx of nucsft).  For another projectile only the folded
// densities of the last call are renormalised to the nucleus's Z and N.
//
// The shell tables are arrays in the layout of the storage pool (first index fastest):
//   vcosft(i), i = 1..mcsfbn        Coulomb potential of a proton per shell
//   vposft(i, k), i = 1..mvsfbn     nuclear potential at the Fermi level, k = 1 p, 2 n
//   vpesft(i, k)                    effective-mass ratio
//   rhosft(i, j, k), j = 1..nsfrht  densities, unfolded (j = 1) and folded (j = 2..4)
//   radsft(i), i = 0..mcsfbn        shell boundaries (radsft[0] is the centre)
// sgrhfl[0], sgrhfl[1]: the projectile's cross sections on protons and neutrons, fm^2.
// The counts must satisfy 1 <= mrsfbn <= mvsfbn <= mcsfbn <= 49, and nsfrht >= 4 when the
// densities are folded; otherwise the run stops.
void nucvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft,
            const double* vposft, const double* vpesft, const double* rhosft, const double* radsft,
            const double* sgrhfl);

} // namespace voran
