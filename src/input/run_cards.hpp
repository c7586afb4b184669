// Readers of the general run cards: SCORE (particles whose stars and energy are scored per
// region), STEPSIZE (smallest and largest step per region), TIME-CUT (time cut-off and delay per
// particle), THRESHOL (interaction and star-scoring thresholds) and USERWEIG (calls of the user
// weighting routines); and the accessor of the per-region density-scaling factors.
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM.  Names in the
// numeric fields have already been turned into numbers by the card splitter.
#pragma once
#include <string_view>

#include "records/blnkcm.hpp"

namespace voran {

// SCORE: up to six particle or generalised-particle codes added to the twelve scoring slots.
void scrcrd(const double* what, std::string_view sdum);
// STEPSIZE: WHAT(1) smallest step, WHAT(2) largest step, WHAT(3..5) region range.
void stzcrd(const double* what, std::string_view sdum);
// TIME-CUT: WHAT(1) time cut-off (ns), WHAT(2) delay (ns), WHAT(3) a non-negative option,
// WHAT(4..6) particle range.  A range reaching beyond the particle codes -6..64 stops the run.
void tctcrd(const double* what, std::string_view sdum);
// THRESHOL: WHAT(3) elastic and WHAT(4) inelastic interaction thresholds, WHAT(6) the star
// threshold; WHAT(1) the global cut-off (discouraged); SDUM "OLDEST" is no longer supported.
void thrcrd(const double* what, std::string_view sdum);
// USERWEIG: WHAT(3) fluence-type, WHAT(5) residual-nuclei, WHAT(6) deposit-type user weighting.
void uwgcrd(const double* what, std::string_view sdum);

// The two density-scaling factors of region mreg: for ionisation losses and for every other
// process.  In line: the transport loop asks at every region it enters.
inline void gtrhsc(int mreg, double& sfrhio, double& sfrhot) {
  const long k = addrcm.krfbgn / 2;
  sfrhio = blnkcm.dget(k + 2L * mreg - 1);
  sfrhot = blnkcm.dget(k + 2L * mreg);
}

// State kept by the SCORE reader for the whole run.
struct Scrsav {
  int niscor = 0; // scoring slots filled so far by SCORE cards
};
inline Scrsav scrsav;

} // namespace voran
