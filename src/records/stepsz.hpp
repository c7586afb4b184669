// Per-region minimum and maximum step sizes in the storage pool: element i (1..nregs+2) of each
// table is the pool double word ismbgn + i (minimum) or isxbgn + i (maximum).
#pragma once

namespace voran {

struct Stepsz {
  int ismbgn = 0;
  int isxbgn = 0;
};
inline Stepsz stepsz;

} // namespace voran
