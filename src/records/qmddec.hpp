// Work records of the QMD generator's decays: the width last used for a decay time and the
// first calls still to come (the total width of the last partial-width computation is gamrbk
// of records/qmdcoll.hpp).
#pragma once
#include "records/qmdcoll.hpp"
#include "runtime/array.hpp"

namespace voran {

// Total width (GeV) that dupdat last sampled a decay time from.
struct Dtestb {
  float ammag = 0;
};
inline Dtestb dtestb;

// First calls still to come of the routines that write a version report and set constants.
struct Qdfirst {
  bool dupdat = true;
  bool resdec = true;
};
inline Qdfirst qdfirst;

} // namespace voran
