// Shared steps of the collision-list build and repair: the collision test mode and the append
// of one pair with its storage-limit stop.
#pragma once
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"

namespace voran::collision_list {

// Collision test mode: later closest approaches too when the cascade switch is off and asked.
inline int collision_mode() { return (!nlist2.switch_(23) && parmbl.ida(57) == 1) ? 1 : 0; }

// Appends (i1, i2) at thit with cross section sig; false after the storage-limit stop.
inline bool append(int i1, int i2, float thit, float sig, bool count, const char* overflow) {
  Cbk& c = cbk;
  ++c.nument;
  if (c.nument > ncolmx) {
    c.nument = ncolmx;
    errex(overflow);
    return false;
  }
  c.i1c(c.nument) = i1;
  c.i2c(c.nument) = i2;
  c.ctime(c.nument) = thit;
  c.csig(c.nument) = sig;
  if (count) {
    ++bl1.idud(1, bl1.issn(i1));
    ++bl1.idud(1, bl1.issn(i2));
  }
  return true;
}

} // namespace voran::collision_list
