// Nuclear data at START: the per-element isotope record and the atomic mass excesses of the
// nuclides, taken from the compiled isotope table (nuclear/isotope_data.*).
#pragma once

namespace voran {

// Fills the record isotop: natural isotopes and abundances, standard atomic weights, metal
// flags and conduction electrons per atom of the elements Z = 1..100.
void ncdtrd();

// Mass excess in MeV of the nuclide of mass number aa and atomic number z (both rounded to the
// nearest integer).  With lncmss false the atomic mass excess (electrons included) of the
// ground state.  izz0 returns the nuclide's position in the mass table (from 1), 0 when the
// nuclide is not tabulated.
//
// Minimal version: only tabulated ground-state atomic mass excesses are available; a nuclide
// outside the table, or a request for the bare-nucleus excess (lncmss true), stops the run
// until the mass formula and the nuclear masses are provided.
double exmsaz(double aa, double z, bool lncmss, int& izz0);

} // namespace voran
