// The mesh estimators (binnings) of the USRBIN and EVENTBIN cards: the state their card readers
// keep between cards, and the reduced-memory store of binnings that keep only the cells hit.
// The card readers (usrbin, evtbin, extpar), the storage set-up (usbset) and the listing
// (usbpro) are declared with the other estimators' entries in estimator_cards.hpp,
// estimator_setup.hpp and estimator_printout.hpp.
#pragma once
#include "records/usrbn.hpp"
#include "runtime/array.hpp"

namespace voran {

// State kept by the binning card readers for the whole run.
struct Usbsav {
  bool lfirst = true; // no reader called yet: the binning record still needs its defaults
  int nblast = 0;     // binning waiting for its continuation card, 0 none
};
inline Usbsav usbsav;

// State kept by the reduced-memory store: per binning, the appends still to be made before the
// fill fraction may trigger another compression.
struct Ubrsav {
  rt::FArray<int, rt::Dim{1, Usrbn::mxusbn}> icmpss{};
};
inline Ubrsav ubrsav;

// Adds amount to the cell of reduced-memory binning nb whose full-array address would be iaddr
// (kbusbn + cell number - 1); compresses the list when it fills.  Ends the run when the list
// has no room left after a compression.
void ubrmsm(int nb, int iaddr, double amount);

// Ends the run unless kbusbn(iubn) <= ixyz < kbusbn(iubn) + number of cells.
void ubchck(int ixyz, int iubn);

// Merges the entries of the reduced-memory list of binning nb that hold the same cell into the
// first of them, keeping the order of first appearance; reports entries whose cell number or
// value is not positive on the listing and the error unit.  Returns the number of entries
// before the merge.
int merge_reduced_list(int nb);

} // namespace voran
