// Cut-probability tables: the numbers of energies and of soft and hard cuts tabulated.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Poprob {
  // Minimal version: only the table sizes; the cut-probability tables replace this record.
  int ieemax = 0;
  int imax = 0;
  int kmax = 0;
};
inline Poprob poprob;

} // namespace voran
