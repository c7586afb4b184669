// Readers of the shower, event-type and dump cards: WYD (electromagnetic-shower switch and
// thresholds), WYDRAY (photon interaction options per region), WYDFIX (step control of electrons
// and positrons per material), WYDFLUO (fluorescence per material), EVENTYPE (evaporation model
// and the older ion-transport switches) and USERDUMP (the user dump: contents, unit, file name
// and Birks quenching).
//
// what is the card's WHAT(1..6); sdum the first eight characters of its SDUM, all ten for
// USERDUMP.  Names in the numeric fields have already been turned into numbers.
#pragma once
#include <string_view>

namespace voran {

// WYD: shower transport on unless SDUM is "WYD-OFF"; WHAT(2) photon threshold, WHAT(3) electron
// threshold (total energy); WHAT(1), WHAT(4..6) the retired photo- and electro-hadron options.
void wydcrd(const double* what, std::string_view sdum);
// WYDRAY: WHAT(1) photon option 1..6 (anything else: none) for the regions WHAT(2)..WHAT(3) in
// steps of WHAT(4).  A region beyond the region tables stops the run.
void erycrd(const double* what, std::string_view sdum);
// WYDFIX: up to three pairs (material, largest fractional energy loss per step) appended to the
// run's list; SDUM "PRINT"/"NOPRINT" marks the latest entry.  Entries beyond the list's 702 stop
// the run.
void efxcrd(const double* what, std::string_view sdum);
// WYDFLUO: WHAT(1) > 0 on, < 0 off, for the materials WHAT(2)..WHAT(3) in steps of WHAT(4).  A
// material beyond the per-material tables stops the run.
void eflcrd(const double* what, std::string_view sdum);
// EVENTYPE: chooses the evaporation generator; WHAT(3) the older light-fragment and ion-transport
// switches; WHAT(1) or WHAT(2) stop the run.
void evtcrd(const double* what, std::string_view sdum);
// USERDUMP: with SDUM "UDQUENCH" up to three pairs of Birks coefficients; otherwise WHAT(1) >= 100
// turns the dump on, WHAT(2) its unit, WHAT(3) what is dumped, WHAT(4) user events, SDUM the
// file name.
void dmpcrd(const double* what, std::string_view sdum10);

// State kept by the WYDRAY, WYDFIX and WYDFLUO readers for the whole run.
struct Erysav {
  int nefix = 0; // WYDFIX entries stored so far
};
inline Erysav erysav;

} // namespace voran
