// Stopping-power and range tables of every material and charged particle type, built once at
// START, and the services of that set-up: the isotope lent to the HEAVYION particle slot, the
// minimum-ionising stopping powers and the largest beam momentum to tabulate.
#pragma once

namespace voran {

// Builds the stopping-power and range tables in the storage pool at START.
void dpdx();

// Lends the HEAVYION particle code (-2) the properties of the isotope (A, Z, isomeric state m,
// further identity digit h), saving the generic ones; rsiodp puts them back (calls alternate).
void stiodp(int iahelp, int izhelp, int imhelp, int ihhelp);
void rsiodp();
// Stopping powers at minimum ionisation of every slot in material mmat, and the reset of its
// primary-ionisation settings.
void psioin(int mmat);
// The largest momentum of the beam particle as a whole (GeV/c, the whole ion for an ion beam):
// the beam momentum with a margin for its spread.
double beam_momentum_limit();
// The largest momentum per nucleon the tables must reach, into pbmmax.
void cmpmax();

} // namespace voran
