// Two cards that act on the run as a whole: GLOBAL (run-wide switches, accepted before any card
// but TITLE and COMMENT) and OPEN (connects a unit to a file named on the next input line).
// Both take WHAT(1..6) as what[0..5] and SDUM as an 8-character text.
#pragma once
#include <string_view>

namespace voran {

// GLOBAL: WHAT(1) > 0 region capacity nxxrgn (at most 20000); WHAT(2) >= 2 fully biased run,
// 1 neither, < 0 fully analogue run, 0 unchanged (lgbare follows: true for analogue, false for
// 1 and >= 2); WHAT(3) boundary-distance mode kfldnr, clamped to -2..1; WHAT(4) input mode: 1 or
// < 0 names in fixed layout, 2 free layout without names, 3 both, >= 4 neither, 0 unchanged;
// WHAT(5) > 0 / < 0 switches name-based geometry input on / off.  Every WHAT is rounded to the
// nearest integer first.  SDUM is not used.
void glbcrd(const double* what, std::string_view sdum, bool& lgbare);

// OPEN: connects unit |WHAT(1)| (negative: unformatted records) to the file named on the next
// line of the primary input (unit 5), with the status word SDUM ("NEW" when blank); a "SCRATCH"
// unit needs no name.  The units 5, 9, 12, 13, 14 and 15 of the system can only be opened for
// reading (blank, "OLD" or "READONLY"), unit 11 never.  Units opened for writing are recorded in
// cexpck.  A refused unit or a file that cannot be opened stops the run.
void opncrd(const double* what, std::string_view sdum);

} // namespace voran
