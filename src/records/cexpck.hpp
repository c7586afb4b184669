// Units that OPEN cards connected to named files for writing.  An estimator writer that takes
// such a unit over for its own result file stores the entry negated, so that a unit gets one
// file header whatever number of estimators share it.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Cexpck {
  int iopout = 0;                                       // number of units recorded
  rt::FArray<int, rt::Dim{1, dimpar::mxoutu}> ioutun{}; // those unit numbers, card order
};
inline Cexpck cexpck;

} // namespace voran
