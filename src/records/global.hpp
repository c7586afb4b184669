// Run-wide mode flags of the run driver, the input format and the geometry switches.
#pragma once
#include "runtime/fstring.hpp"

namespace voran {

struct Global {
  bool lvoran = false; // the run driver is in control (set at start-up of the driver)
  bool lflgeo = false; // the program's own geometry is in use
  bool lfrfmt = false; // cards are read in the free layout
  bool ldmpcr = false; // an abort should leave a diagnostic dump
  bool lgbias = false; // fully biased run
  bool lgbana = false; // fully analogue run
  bool loflts = false;
  bool lnminp = true;  // name-based input on cards (build-time value)
  bool lnmgeo = false; // name-based geometry input (GLOBAL, or the GEOBEGIN card)
  bool lusrin = false; // user initialisation hook called
  bool lusrgl = false; // user global hook called
  int kflgeo = 0;      // geometry flag with which the run driver was entered
  int kfldnr = 0;      // boundary-distance mode of the geometry tracking, -2..1
};
inline Global global;

struct Globch {
  // Developer code word accepted by the event-generator parameter cards; a build setting.
  rt::FixedString<8> crvrfl{"VORANDEV"};
};
inline Globch globch;

} // namespace voran
