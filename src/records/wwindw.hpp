// Weight windows: per particle code the energy range and the widening of the window, and the
// double bases of the region-wise limits in the storage pool.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Wwindw {
  static constexpr rt::Dim code{-6, 64};

  rt::FArray<double, code> ethww1{}; // upper kinetic-energy threshold; 0: no window
  rt::FArray<double, code> ethww2{}; // lower threshold
  rt::FArray<double, code> wwexwd{}; // widening factor at the upper threshold
  rt::FArray<double, code> extwwn{}; // multiplier of both limits
  int iwlbgn = 0;                    // double base of the lower limits
  int iwhbgn = 0;                    // double base of the upper limits
  int iwmbgn = 0;                    // double base of the multiplication factors
  bool lwwndw = false;               // some region has a window
  bool lwwprm = true;                // windows also act on primaries

  Wwindw() {
    wwexwd.fill(10);
    extwwn.fill(1);
  }
};
inline Wwindw wwindw;

} // namespace voran
