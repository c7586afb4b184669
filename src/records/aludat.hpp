// QMD widths and isospins per string-package code 1..120: prtgam total width in GeV (-1: no
// decay in the QMD time evolution), isosp twice the isospin, isosp3 twice the projection of the
// positive code (-1: none), mgpar the G-parity (0: none).  Start values: src/oldstring/ludata.cpp.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Aludat {
  rt::Vec<float, 120> prtgam{};
  rt::Vec<int, 120> isosp{};
  rt::Vec<int, 120> isosp3{};
  rt::Vec<int, 120> mgpar{};
  Aludat();
};
inline Aludat aludat;

} // namespace voran
