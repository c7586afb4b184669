// Range tables: per material the range of a proton on a logarithmic momentum grid, from which
// the range of any singly charged particle follows by velocity scaling.
#pragma once

namespace voran {

// Builds the range table of material mmat if it does not exist yet.
void rangin(int mmat);
// Range (cm) of a particle of unit charge, mass ampro (GeV) and momentum pla (GeV/c) in
// material mmat at the material's own density; the table of mmat must exist.
double rangex(int mmat, double ampro, double pla);
// Sets particle code, material and energy-or-momentum flag of the integrand drange.
double drangi(int kproj, int mmat, bool l0dedx);
// -1e10 / (dp/dx per unit density) of the particle and material set by drangi at momentum pla.
double drange(double pla);

// Forgets the grid and every table, as at the start of a run (for tests that make several
// set-ups in one process).
void range_tables_reset();

} // namespace voran
