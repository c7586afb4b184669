// Lowest reaction thresholds of the tabulated nuclides, and Dostrovsky's Coulomb barrier.
#pragma once

namespace voran {

// Fills thrnci(k, A, iz) and ithnci(k, A, iz) of isotop for every entry of the nuclide grid: the
// lowest laboratory kinetic energy (GeV) at which a photon (k = 0), neutron (1) or proton (2)
// opens a non-elastic channel on the nuclide at rest, and the channel (0 inelastic scattering to
// the first excited level, 1 neutron, 2 proton, 3 deuteron, 4 triton, 5 3-He, 6 alpha emission).
// Charged ejectiles must also pass a lowered Coulomb barrier.  Entries without a nuclide get
// -1e30 and -1.
void cmpnth();

// Coulomb barrier (GeV) between an emitted particle (charge izp, mass number iap) and the nucleus
// (izt, iat) it leaves or meets: the classical barrier at the touching distance 1.63 fm
// (iat^(1/3) + r), times Dostrovsky's penetration factor when lpnbar is true.
double cbrdst(int izp, int iap, int izt, int iat, bool lpnbar);

} // namespace voran
