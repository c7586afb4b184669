// Settings of the event dump of the USERDUMP card: unit and switches (mgddcm), file name
// (chmgdd) and the Birks quenching of dumped deposits (quemgd).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Mgddcm {
  int iodraw = 18;     // unit of the dump file
  bool lddraw = false; // dump trajectories
  bool ledraw = false; // dump energy deposits
  bool lsdraw = false; // dump source particles
  bool ludraw = false; // dump user events
};
inline Mgddcm mgddcm;

struct Chmgdd {
  rt::FixedString<10> cfdraw{"MGDRAW"}; // dump file name
};
inline Chmgdd chmgdd;

struct Quemgd {
  int nqemgd = 0;                              // number of quenching options, at most 10
  bool lqemgd = false;                         // quenched deposits are dumped too
  rt::FArray<double, rt::Dim{1, 10}> brkmg1{}; // first-order Birks coefficient per option
  rt::FArray<double, rt::Dim{1, 10}> brkmg2{}; // second-order Birks coefficient per option
};
inline Quemgd quemgd;

} // namespace voran
