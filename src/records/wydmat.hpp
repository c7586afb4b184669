// Per-material settings of the electromagnetic shower given on the cards: the list of WYDFIX
// entries (largest fractional energy loss per step of electrons and positrons, the material it
// applies to, and whether its tables are printed).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Wydmat {
  static constexpr int mxefix = 702;               // WYDFIX entries of a run
  rt::FArray<double, rt::Dim{1, mxefix}> estepe{}; // largest fractional energy loss per step
  rt::FArray<int, rt::Dim{1, mxefix}> istpe{};     // material of the entry
  rt::FArray<bool, rt::Dim{1, mxefix}> lpemdt{};   // print the tables of the material
  bool lfxtmx = false;                             // a WYDFIX card was given
};
inline Wydmat wydmat;

} // namespace voran
