// The card splitter: every card of the input deck passes through cncprs, which cuts it into the
// keyword, WHAT(1)..WHAT(6) and SDUM, finds the keyword in the keyword table (cdwrch), decides
// whether the card belongs to the current reading pass, consumes the data lines of a card that
// is skipped, converts the numeric fields and, when the deck is written with names, turns names
// written in numeric fields into the numbers the card's reader expects.
//
// Card readers receive the result as `const double* what` (what[0..5] = WHAT(1..6); `double*`
// for readers that write defaults back) and SDUM as an 8-character std::string_view (the
// estimator cards and a few others take the 10-character sdum10).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fstring.hpp"

namespace voran {

// Splits one deck line `acard` (132 characters, a "#" line, a comment, a blank line or a
// FREE/FIXED line never comes here).
//   ipass   in      reading pass (0 for the first)
//   cntcrd  out     keyword (8 characters)
//   what    in/out  six numbers; written on a processed card, and for GEOBEGIN when skipped
//   sdum10  out     SDUM (10 characters); written on a processed card only
//   isw     out     keyword index 1..91; 100 and 101 for the obsolete "ACCURACY" and
//                   "OUTLEVEL", 0 for any other keyword (both reported on units 11 and 15 as
//                   unknown control codes; nothing else of the card is returned)
//   lskip   out     the card belongs to another pass (or to the other geometry mode)
//   ncskip  in/out  cards (and their data lines) deferred to a later pass
//   ncread  in/out  lines read: one more for each data line read here
//   luinpt  in/out  unit of the deck; an "#include" met among the data lines of a skipped card
//                   switches it, and the end of an included file returns to the including one
//   lokinp  in/out  the preprocessor's answer, updated at every "#" line read here
// Bad cards (a tab, an ambiguous left-justified number, text where a number is required, a name
// that resolves to nothing) are listed on units 11 and 15 and stop the run.
void cncprs(std::string_view acard, int ipass, rt::FixedString<8>& cntcrd, double* what,
            rt::FixedString<10>& sdum10, int& isw, bool& lskip, int& ncskip, int& ncread,
            int& luinpt, bool& lokinp);

// For a card read in fixed format whose text does not keep to the 10-column fields (text in
// the unread columns 9-10, a word across the edge of two fields, two words in one field, text
// beyond column 80): the lines that show the card's fields as read, say what crosses them and
// give the cures (keep to the columns, or the line FREE of a free-format deck).  Empty when
// the card keeps to its fields.  `isw` is the card's keyword index, which tells the fields
// that take names (0: not known, any field may hold one).  The splitter adds these lines to
// every message of a card it stops.
std::vector<std::string> fixed_layout_slip(std::string_view card, int isw = 0);

} // namespace voran
