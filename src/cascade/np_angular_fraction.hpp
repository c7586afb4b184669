// The part of the neutron-proton elastic angular distribution outside a cone of cosines, from
// the Legendre coefficients of the built-in hydrogen-1 data.
#pragma once

namespace voran {

// Fraction of the distribution at kinetic energy ekelab (GeV; above 0.1 GeV that of 0.1 GeV)
// over [-1, csthmn] and [csthmx, 1].
double paufnp(double ekelab, double csthmn, double csthmx);

// Legendre coefficients coenow(1..nlgndr) of the distribution at energy ekeneu (ln elnneu):
// range ipofst of the tables (searched again when ieofst + ipofst < 1; ieofst the grid
// intervals of the ranges below it).  nlgndr 0 is isotropic.
void lg1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst, int& nlgndr, double* coenow);

} // namespace voran
