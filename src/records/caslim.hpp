// Run limits and counters: histories requested and started (two 4-byte words each, base
// 1,000,000,000), the processor time per history and the end-of-run reserve, and run flags.
#pragma once
#include <cstdint>

namespace voran {

struct Caslim {
  double trnlim = 0;                   // seconds reserved for the end of the run
  double tpmean = 0;                   // mean processor seconds per history
  double tprmax = 0;                   // longest history so far
  double trntot = 0;                   // processor seconds of all histories
  std::int32_t ncases = 0, mcases = 0; // histories requested: mcases * 1e9 + ncases
  std::int32_t ncase = 0, mcase = 0;   // histories started so far, in the same form
  std::int32_t ncoinc = 0, mcoinc = 0; // ncase, mcase at the start of the current history
  std::int32_t nsouit = 0;             // source calls in the current history
  bool lpseed = false;                 // progress line and seeds after every history
  bool levtdt = false;                 // event-by-event output requested (EVENTDAT)
};
inline Caslim caslim;

} // namespace voran
