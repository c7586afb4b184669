// Readers of the transport option cards: DISCARD (particles not transported), DELTARAY (delta-ray
// production and stopping-power tabulation per material) and VORANFIX (step control of charged
// hadrons and muons per material).
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM.  Names in the
// numeric fields have already been turned into numbers by the card splitter.
#pragma once
#include <string_view>

namespace voran {

// DISCARD: each WHAT is one entry: +n marks, -n unmarks particle code n (1..64), 1001..1006 stand
// for the codes -1..-6, 201..216 for particle groups; anything else is no entry.
void discrd(const double* what, std::string_view sdum);
// DELTARAY: WHAT(1) delta-ray threshold (> 0 on, < 0 off), WHAT(2) number of tabulation points,
// WHAT(3) upper momentum of the tabulation, WHAT(4..6) material range; SDUM "PRINT"/"NOPRINT".
// A range reaching beyond the per-material tables stops the run.
void dltcrd(const double* what, std::string_view sdum);
// VORANFIX: WHAT(1) largest fractional energy loss per step, WHAT(2) step parameter w (sqrt(3 w)
// is stored), WHAT(3) energy coefficient of the fractional step, WHAT(4..6) material range.
// A range reaching beyond the per-material tables stops the run.
void flfxcd(const double* what, std::string_view sdum);

} // namespace voran
