// Time cut-offs (s): per particle code the cut and the delay, the start time and the cut of
// the particle being transported.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Cmtime {
  rt::FArray<double, rt::Dim{-6, 64}> tctffp{}; // time cut-off per particle code
  rt::FArray<double, rt::Dim{-6, 64}> tdelap{}; // time delay per particle code
  rt::FArray<int, rt::Dim{-6, 64}> mtstrp{};    // WHAT(3) of TIME-CUT per particle code
  double tstart = 0;
  double tcutof = 0; // absolute time limit of the current particle
};
inline Cmtime cmtime;

} // namespace voran
