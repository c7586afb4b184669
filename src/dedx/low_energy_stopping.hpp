// Tabulated electronic stopping powers of slow protons and alpha particles in the elements
// Z = 1..92 and in the twelve known compounds, the shell correction that makes the Bethe
// formula reproduce them, and the mean ionisation potentials they imply. Table unit of the
// stopping powers: eV per 10^15 atoms/cm2.
#pragma once

namespace voran {

// Stopping power (negative) of a particle of kinetic energy ekpart (GeV), mass ampart (GeV),
// charge class icharg (1 proton-like, 2 alpha) in element or compound iz (-14..92; compounds
// negative, -14 the transfer slot). iunit <= 0: table unit; 1: GeV cm2/g; 2: GeV/cm, with the
// atomic weight amass (g/mol) and the density rho.
double zgstpw(double ekpart, double ampart, int icharg, int iz, double amass, double rho,
              int iunit);
// iz times the shell correction at eta^2 = etsq of the caller's Bethe formula with constant
// actcst and logarithm actlog (table units; below -5e29: the table's own values, written
// back); gamzef is the alpha's effective-charge fraction, zl1brk and z2l2bl the caller's
// Barkas and Bloch terms.
double zgcshl(int iz, int icharg, double etsq, double& actcst, double& actlog, double amass,
              double gamzef, double zl1brk, double z2l2bl);
// Mean ionisation potential (eV) of element or compound iz implied by the table.
double zgipot(int iz);
// Copy of row (iz, icharg) into the transfer area of the known-compound record, and back.
int zgprms(int iz, int icharg);
int zgprst(int iz, int icharg);
// Forgets the constant-mismatch messages of zgcshl printed so far, as at the start of a run
// (for tests that make several set-ups in one process).
void low_energy_stopping_reset();

} // namespace voran
