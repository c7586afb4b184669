// Entry of a projectile into the target nucleus of the intranuclear cascade: its nucleus
// slots, class, wavelength, potentials and frame; the impact parameter with the Coulomb
// approach; the path through the shells to the first collision; the struck nucleons with their
// Fermi motion; and the channel of the first interaction.
#pragma once

namespace voran {

// First entry of projectile jproj (hadron index; 0 for the set-up alone) moving along (txx, tyy,
// tzz), with ekecon, pnucco of nucge2, kprin of nucge3 and the target of resnuc set.  lbchck:
// check mode of the pre-equilibrium set-up (no channel, an average Pauli factor).  lblwbr is
// set when the projectile cannot reach the nucleus.  Results: ntargt of nucgeo (-1000: no
// interaction), the channel flags of nucflg, the struck nucleons, resnuc, opacty, opnopa,
// lllact.
void bimsel(int jproj, double txx, double tyy, double tzz, bool lbchck, bool& lblwbr);
// Continues the projectile of the last bimsel after its collision was refused.
void bimnxt(bool lbchck, bool& lblwbr);

namespace cascade {
// A distance with density r^2 exp(-r/almpro) on [0, radpro]: the smearing of the impact
// parameter by the projectile's size.
double projectile_size(double almpro, double radpro);
// Average Pauli factor of a collision whose Fermi energies make the fraction zita of the
// projectile's kinetic energy in the well (the check mode of the pre-equilibrium set-up).
double pauli_zita(double zita);
// Exchanges struck nucleons a and b of the current slot completely (kind, shell, position,
// densities, Fermi quantities, Fermi motion and absolute energy).
void swap_struck(int a, int b);
} // namespace cascade

} // namespace voran
