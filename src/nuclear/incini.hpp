// Nuclear-model initialisation: the nuclear-matter constants, the electron binding energies, the
// light-fragment masses and their checks, the reaction thresholds, the printed nuclear constants
// and mass comparison, the evaporation options and the set-up of break-up and evaporation.
#pragma once

namespace voran {

// Runs once per run, after the nuclear data file has been read.  Fills nucdat (the run constants
// and elbnde, the total binding energy of Z atomic electrons for Z = 0..130), the atomic and
// nuclear masses of the neutron, proton, deuteron, triton, 3-He and alpha in fheavy (types 1..6),
// the threshold tables of isotop; prints the constants, the comparison of the mass table with
// three mass formulas for 18 nuclides and the evaporation options on the listing; settles the
// switches that depend on the evaporation options; calls the Fermi break-up set-up and the
// set-up of the evaporation; and marks the cascade's isotope tables as not built.  Failed
// consistency checks of the masses are reported on the listing and the run goes on.
void incini();

} // namespace voran
