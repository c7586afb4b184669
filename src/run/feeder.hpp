// The event loop: runs the primary histories of the run under time and stop-file control and
// prints the progress table with the random seeds.
#pragma once
#include <cstdint>
#include <string>

namespace voran {

// Runs the histories requested in caslim (ncases, mcases).  kendcn on return:
//   1  all histories done;
//   2  the time budget is exhausted, the source has no more primaries, or a stop file was found;
//   3  the particle stack overflowed in the transport.
void feeder(int& kendcn);

// One line of the progress table, without its line end: histories started (ncase, or ancase in
// text form once any count passes 999,999,999), histories left, histories that the time left
// still allows, mean processor seconds per history, seconds left, and the stars created
// (ntstar + 1e9 * mtstar).
std::string progress_line(std::int32_t ncase, double ancase, double anleft, double anappr,
                          std::int32_t nappr, double tpmean, double tleft, std::int32_t ntstar,
                          std::int32_t mtstar);

} // namespace voran
