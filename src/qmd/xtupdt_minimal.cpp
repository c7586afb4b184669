// Time and history bookkeeping after a collision or decay.
#include "qmd/qmd_decay.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"

namespace voran {

// Minimal version: the two participants named in the process record get the event time as
// their last update; the state update of the collision execution replaces it.
void xtupdt() {
  const Ioutbk& o = ioutbk;
  for (int l : {o.i1, o.i2})
    if (l >= 1 && l <= ntotma) bl4.tlast(l) = timbl.tnexev;
}

} // namespace voran
