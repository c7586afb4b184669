// The mesh estimators (binnings) of the USRBIN and EVENTBIN cards: the state their card readers
// keep between cards, and the reduced-memory store of binnings that keep only the cells hit.
// The card readers (usrbin, evtbin, extpar), the storage set-up (usbset) and the listing
// (usbpro) are declared with the other estimators' entries in estimator_cards.hpp,
// estimator_setup.hpp and estimator_printout.hpp.
#pragma once
#include "records/usrbn.hpp"
#include "runtime/array.hpp"

namespace voran {

// State kept by the binning routine (card readers, per-event and end-of-run writers) for the
// whole run.
struct Usbsav {
  bool lfirst = true; // no reader called yet: the binning record still needs its defaults
  int nblast = 0;     // binning waiting for its continuation card, 0 none
  // Unit on which each event-by-event binning is written, 0 when it has none; the end-of-run
  // writer closes them.
  rt::FArray<int, rt::Dim{1, Usrbn::mxusbn}> loutpt{};
};
inline Usbsav usbsav;

// State kept by the reduced-memory store: per binning, the appends still to be made before the
// fill fraction may trigger another compression.
struct Ubrsav {
  rt::FArray<int, rt::Dim{1, Usrbn::mxusbn}> icmpss{};
};
inline Ubrsav ubrsav;

// The binnings changed (a binning card, the storage set-up): the scoring body builds its lists
// of the binnings that energy deposits reach, and the mesh paths the values they keep of each
// mesh, again before the next event that needs them.
void usb_deposit_lists_changed();

// Adds amount to the cell of reduced-memory binning nb whose full-array address would be iaddr
// (kbusbn + cell number - 1); compresses the list when it fills.  Ends the run when the list
// has no room left after a compression.
void ubrmsm(int nb, int iaddr, double amount);

// Ends the run unless kbusbn(iubn) <= ixyz < kbusbn(iubn) + number of cells.
void ubchck(int ixyz, int iubn);

// Merges the entries of the reduced-memory list of binning nb that hold the same cell into the
// first of them, keeping the order of first appearance; reports entries whose cell number or
// value is not positive on the listing and the error unit (with report_counts, followed by the
// list sizes and the binning number).  Returns the number of entries before the merge.
int merge_reduced_list(int nb, bool report_counts = true);

// Merges the reduced-memory list of binning nb, checks that every cell is listed once and
// divides every value by the volume of its cell and by the primary weight w.
void consolidate_reduced_list(int nb, double w);
// Divides every cell of the full mesh of binning nb by its volume and by w.
void normalise_binning(int nb, double w);
// The record that describes binning nb in a binary result file.
void write_binning_record(int lout, int nb);
// The printed heading of binning nb: its mesh and the remarks on its options (the track-length
// remark only with track_remark).
void print_binning_heading(int lout, int nb, bool track_remark = true);
// The remarks of that heading on the calibration factor, the Birks quenching factors, the time
// cut, the coordinate transformation and single-precision storage of binning nb.
void print_binning_factor_remarks(int lout, int nb);
// The remark that names the unit of the cells of a DPA-SCO binning nb (nothing for other
// quantities): displacements per atom per unit primary weight for a mesh normalised per unit
// volume, times the cell's volume for a region binning or a binning printed event by event.
void print_binning_quantity_remark(int lout, int nb);

} // namespace voran
