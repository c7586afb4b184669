// Start-up of the dual-parton-model generator: its defaults, the initialisation entry with its
// control cards, the banner, the cross-section fluctuation table, the set-up of the
// photon/hadron generator for nuclei and the string-package parameters per kind of chain.
#pragma once

namespace voran {

// Defaults of every record the control cards fill; returns the default energy per nucleon
// epn = 200 GeV and its momentum per nucleon ppn for the proton mass of the particle table.
void dt_defaul(double& epn, double& ppn);

// Prepares the generator for a run. ncases -1: no control cards, the collision of nucleons at
// momentum per nucleon epn of the projectile (npmass, npchar) is set up at once; any other
// value: cards are read from unit linp up to "START". On return ncases events, epn the energy
// per nucleon in the target rest frame, the projectile and target mass numbers and charges,
// idp the projectile particle index and iglau the Glauber-table option of "START".
void dt_init(int& ncases, double& epn, int& npmass, int& npchar, int& ntmass, int& ntchar, int& idp,
             int& iglau);
// Forgets the state dt_init keeps between calls (first-call flag, table flag, saved energies,
// the "GLAUBERI" scan's first-call flag), as at load: a new run in the same process.
void dt_init_reset();

// The generator's banner on lout (print level above 4).
void dt_title();
// Clears the generator's date and time fields; reads no clock.
void dt_xtime();
// Builds the quantile table fluixx of the cross-section fluctuation factor.
void dt_fluini();

// Initialises the photon/hadron generator for the current collision system up to the
// highest nucleon-nucleon c.m. energy that Fermi motion allows.
void dt_wktini();
// Forgets dt_wktini's first-call flag (fresh runs and tests).
void dt_wktini_reset();

// String-package parameters for the chains about to be fragmented: mode 1 the photon/hadron
// generator's set, 2 the set chosen by ifrag(2), any other value the saved values. The first
// call also fixes the decay switches of the run.
void dt_initjs(int mode);
// Forgets dt_initjs's first-call flags and saved values (fresh runs and tests).
void dt_initjs_reset();

} // namespace voran
