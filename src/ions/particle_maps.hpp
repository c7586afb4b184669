// Maps between the nucleus-nucleus generators' hadron index (1..410) and the entry of the
// interaction models' hadron table.
#pragma once

namespace voran {

inline constexpr int mxmcin = 410; // hadron indices of the generators

// Hadron-table entry of generator index id; outside 1..410 id itself, after a notice on lunerr.
int idd2f(int id);
// Generator index of hadron-table entry id; outside 1..410 id itself, after a notice on lunerr.
int idf2d(int id);

} // namespace voran
