// Explicit energy-deposition points of the current charged step: the energy and position of
// each deposit the fluctuation models sample, filled sub-step after sub-step and read by user
// code while the step is scored. Energies in GeV, positions in cm.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Alldlt {
  static constexpr int mxalld = 5000; // points per step
  static constexpr rt::Dim pts{1, mxalld};

  rt::FArray<double, pts> talldl{}; // energy of each point; beyond the last, added to the last
  rt::FArray<double, pts> xalldl{}, yalldl{}, zalldl{}; // position of each point
  double tallmn = 0;   // reference energy of the sampling (energy per primary ionisation)
  int nalldl = 0;      // points of the step (may exceed mxalld)
  bool lalldl = false; // the material asks for explicit points and the list is being filled
};
inline Alldlt alldlt;

} // namespace voran
