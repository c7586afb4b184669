// The stop report of an error stop (see finish_stop): the card the run was at and the last
// lines of the listing, written on standard output and the error unit.
#pragma once
#include <string>
#include <string_view>

#include "runtime/stop.hpp"

namespace voran::rt {

// ---- Stop report ----
// Many stops write their reason to the listing only, in the layout of the listing.  So that a
// user sees why a run stopped without opening the listing, an error stop writes on standard
// output and on the error unit: the input card the run was at, as read, the last non-blank
// lines the listing received since that card, and the stop's own message.
inline constexpr int kReportLines = 6;

// The listing unit, whose records the report keeps, and the error unit it is written to (-1:
// none); forgets the card and the lines kept.
void set_report_units(int listing, int errors);

// The card being processed, as read; an empty card: the input is over (the histories run).
// Forgets the listing lines kept so far.
void note_card(std::string_view card);
// The card noted last, as read up to its last non-blank character (empty: none, or the
// histories run): for a card reader that explains how its card was read.
std::string_view noted_card();
// A stop about to write its own reason to the listing forgets the lines kept so far: the
// set-up's notes written since the card (the banners of the data files it read) are no part of
// the reason.
void reason_follows();

// Keeps the last kReportLines non-blank records of a formatted write to the listing unit; the
// unit layer calls it with the text of each such write (records separated by newlines).
void keep_listing_text(int unit, std::string_view text);

// The report's lines, as finish_stop writes them.
std::string stop_report(const Stop& s);

} // namespace voran::rt
