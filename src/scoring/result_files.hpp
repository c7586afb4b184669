// What every end-of-run result writer of the estimators shares: the header that begins each
// result file, the way the writer obtains the output unit of each estimator (up to ten unit
// numbers tried, units of OPEN cards claimed, new default files created), the messages when a
// unit cannot be used, the closing of the units after each pass, and the primary weight by which
// the results are divided.
#pragma once
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/array.hpp"

namespace voran {

// How a writer names itself and its estimators in its messages, e.g. for the binnings
// {"USBEND", "binning n.", "output unit for usr/eventbin n. ", "printout skipped for this
// binning"}.
struct ResultWords {
  std::string_view routine;   // upper-case routine name of a fatal stop
  std::string_view estimator; // "<estimator> <number>" in the messages of a refused unit
  std::string_view unit_for;  // "... attempts to open the <unit_for><number>"
  std::string_view skipped;   // line that follows it
  std::string_view card;      // card of the estimators, in the end-of-run list of results lost
};

// One pass of a writer, over its estimators with a negative unit (binary) or with a positive
// unit (formatted): the units the pass has taken over, opened itself or claimed from the OPEN
// cards, which close_result_pass closes.
struct ResultPass {
  static constexpr int mxlio = 400;
  explicit ResultPass(bool binary_pass) : binary(binary_pass) {}
  bool binary;
  rt::FArray<int, rt::Dim{1, mxlio}> lio{};
  int mio = 0;
};

// The unit obtained for one estimator.
struct ResultUnit {
  int lout = 0;        // unit that receives the estimator's records; 0 when none was obtained
  bool header = false; // the file header was written on it just now (a new or claimed unit)
};

// Obtains the unit of estimator nb, whose card named `unit` (binary on -unit, formatted on
// +unit, as the pass says): a unit this pass took over earlier is reused; a unit connected in
// the other form, or for reading only, is refused, and so is one connected to a scratch file,
// which would vanish with the results at the end of the run; a connected unit of an OPEN card is
// claimed (its entry of ioutun negated) and gets the file header; a unit connected by another part
// of the run gets the records without a header; an unconnected unit is opened as a new default
// file, which must not exist yet (an existing file is never written over), and gets the header.
// A refused or failed unit passes to the next unit number with a message on the listing that
// says why (the unit is connected in the other form, its default file exists, or its number is
// beyond the unit table); the standard input, the standard output and the listing (units 5, 6
// and 11) take results only when the card names them, and a search that began at another unit
// passes over them; results that go to another unit than the card's are named, unit and
// file, on the standard output and the listing; after ten unit numbers the estimator is given
// up with a message on the listing, the error unit and the standard output, and kept for
// unwritten_results_stop with the reasons of its unit numbers.  With
// negated_counts the binary header carries the history counts negated.
ResultUnit result_unit(ResultPass& pass, const ResultWords& words, int nb, int unit,
                       bool negated_counts = false);
// The same procedure with a file header of the caller's own (the event-by-event files).
using FileHeader = std::function<void(int lout)>;
ResultUnit result_unit(ResultPass& pass, const ResultWords& words, int nb, int unit,
                       FileHeader header);
// Settling the units before the first history.  settle_result_unit makes the search of
// result_unit for estimator nb (named `name` on its card) without opening or writing anything:
// it takes into account the units connected now, the default files that exist, and the files
// and units that the earlier settled estimators and passes take; settle_result_pass ends a pass
// as close_result_pass would.  Each writer settles its estimators in the order and passes in
// which it writes them (settle_result_units, after the per-event units are open).  Then
// settled_result_units says on the listing and the standard output which unit and file each
// estimator writes (the unit of its card when it differs, and the units passed over), and when
// some estimator would find no unit, names each one with the units tried and why, gives the
// cure of each reason met (move the earlier files fort.NN away, a unit number of at most 90, a
// unit no other card writes, ...), and stops the run.  The list is made when the run has an
// estimator (a per-event binning included), and names the other writers' units first.
// At the end of the run result_unit then says nothing of an estimator that gets the unit it
// was given; one that gets another unit is named as before.
void settle_result_unit(ResultPass& pass, const ResultWords& words, int nb, int unit,
                        std::string_view name);
void settle_result_pass(ResultPass& pass);
void settled_result_units();
// A unit that another card of the run writes with records of its own (the dump, the event
// data, a generator's printout, the seed files, the per-event binnings), `file` being what is
// behind it when it is not connected yet: no estimator result goes there, before the first
// history or after the last (the search passes over it), and the list of the settled units
// names it first.  The listing and the standard output are shared: a writer there is named in
// the list, and holds neither.  Two
// writers on one unit stop the run, naming both, unless both are `shared` (the per-event
// binnings of one pass that write one file).  unit_writer names the writer of a reserved
// unit, empty when none; result_unit_label is the estimator as the lists name it.
void reserve_result_unit(int unit, std::string_view writer, std::string_view file = {},
                         bool shared = false);
// The same for a unit that every run writes (the seed files, the error messages), which the
// list names only where an estimator passes over it.
void reserve_run_unit(int unit, std::string_view writer);
// Settles the unit of a writer whose unit is fixed (the detectors, on 17), like settle_result_unit
// in a pass of its own, and reserves the unit it gets for it (under `writer`), so that every
// writer settled after it passes over that unit; result_unit gives it the same unit at the end.
// It returns that unit, 0 when none was found.
int settle_reserved_result_unit(const ResultWords& words, int nb, int unit,
                                std::string_view writer);
// The name of an estimator (or detector) whose unit is settled outside settle_result_unit (the
// per-event binnings, the detectors), of the `family` whose numbers and names it shares
// ("binning n." for USRBIN and EVENTBIN), as `label` names it, writing on lout. With the names
// of the settled estimators it is checked by settled_result_units: two of one name on one unit
// stop the run, two of one family and name on different units are named.
void settled_result_name(std::string_view family, std::string label, std::string_view name,
                         int lout);
std::string_view unit_writer(int unit);
std::string result_unit_label(const ResultWords& words, int nb, std::string_view name);
// Forgets the settled units (a new run in the same process).
void forget_settled_result_units();

// At the end of the run, after every result writer: when estimators were given up, the
// listing, the error unit and the standard output name each one, with the units tried and why
// none could be used, and the run stops with an error status.  The list is emptied.
void unwritten_results_stop();
// Closes, keeping their files, the units the pass took over; reports the values real32 held at
// the single-precision limit since the last pass.
void close_result_pass(ResultPass& pass);

// The header records of a result file: run title, date, total primary weight and the histories
// handled.
void write_binary_result_header(int lout, bool negated_counts = false);
void write_formatted_result_header(int lout);

// The total primary weight by which results are divided.  Without primary weight the results
// stay unnormalised by it: 1 is returned and the listing says that `results` (e.g. "mesh
// results") are not per unit primary weight.
double result_weight(std::string_view results);

// A value rounded to single precision for a result file.  Beyond the single-precision range (a
// result held at the largest double by a tiny bin or normalisation) it is written as the largest
// single-precision value of its sign, so that a result file holds no infinity, and counted; the
// next close_result_pass says on the listing how many values were held so.
float real32(double v);

} // namespace voran
