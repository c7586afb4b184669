// Work records of the QMD generator's decays: the total width of the last partial-width
// computation, the width last used for a decay time, and the string segments handed to the
// colour-rope builder.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Total width (GeV) at the mass of the last dcratn, dcratd, dcratc, dcrato or mesres width call.
struct Gamrbk {
  float gamres = 0;
};
inline Gamrbk gamrbk;

// Total width (GeV) that dupdat last sampled a decay time from.
struct Dtestb {
  float ammag = 0;
};
inline Dtestb dtestb;

// String segments for the rope builder: slot ranges lstar(i)..lende(i) of iroin segments in,
// iroout ropes out (lstar 0: empty).
struct Rop1bk {
  rt::Vec<int, 200> lstar{}, lende{};
  int iroin = 0, iroout = 0;
};
inline Rop1bk rop1bk;

// First calls still to come of the routines that write a version report and set constants.
struct Qdfirst {
  bool dupdat = true;
  bool resdec = true;
};
inline Qdfirst qdfirst;

} // namespace voran
