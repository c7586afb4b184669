// The two layouts of an input card: the "FREE"/"FIXED" switch lines, and the field splitter of
// the free layout.
#pragma once
#include <span>
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// Longest field text kept by the free-layout splitter.
inline constexpr int mxfrln = 40;

// Looks at one active, non-comment line `card` (its full width is the line).  A line that is
// "FREE" or "FIXED" alone, from column 1, switches global.lfrfmt (with a banner on the listing
// when `lprint`); such a line and a blank line give lnxcrd = 1 (the caller takes the next line),
// any other line lnxcrd = 0.  A line holding a tab character stops the run: the stop lists it
// and names its line number on `unit`, its file, the column of the TAB and what the line is
// (`what`, as "a card of the deck").
void frfxfm(std::string_view card, int& lnxcrd, bool lprint, int unit, std::string_view what);

// Splits the first `lrcl` characters of `txline` into fields separated by blanks and by the
// separators of iprscm: a separator with blanks around it is one separator, two separators with
// only blanks between them enclose an empty field (length 0), a separator at the start or the
// end of the line adds an empty field, a blank line gives one empty field.  Each field text is
// cut to 40 characters; `length` keeps the full length of the word.  Fields are stored while
// there is room in `txelem` and `length`; a line with more fields than that keeps the first
// ones and `nelem` counts the stored fields only.  Fields beyond nelem are not touched.
void parse(std::string_view txline, std::span<rt::FixedString<mxfrln>> txelem, int& nelem,
           std::span<int> length, int lrcl);

} // namespace voran
