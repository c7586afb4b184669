// The time evolution of a QMD event, alone in its object file so that a test can link its own
// scripted version instead.
#include <cmath>

#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/nlist.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: the stages of the time evolution (propagation, collisions, decays,
// spectators, conservation check) are not built yet; this runs the event counters, the
// nucleon-nucleon frame and the initial state only, so no collision happens and the driver
// rejects every attempt. The full time evolution replaces it.
void event() {
  Countb& c = countb;
  Bl1& b = bl1;
  c.idcntd = c.idcntn = c.idcntr = c.iabspi = c.ncollt = c.npaubl = 0;
  b.npion = 0;
  bl3.ievntn = 0;
  b.ibrhig = 0;
  if (nlist2.iz1 < -4) {
    b.idcdif = 0;
    b.inn2df = 0;
    b.ibrhig = 1;
  }
  b.nrclst = 1;
  b.kclst = 1;
  b.iofset = 0;
  timbl.dtprop = 0;
  const double avirt = qmdevt.avirt;
  Nucloc& nl = nucloc;
  nl.betann = static_cast<float>(std::sqrt((avirt - 1.0) / (avirt + 1.0)));
  nl.gamnn = 1.0f / std::sqrt(1.0f - nl.betann * nl.betann);
  nnccss.gamtra = nl.gamnn;
  nnccss.bettra = -nl.betann;
  if (iounits.ioflag) rt::write_l(iounits.iou, "-8- irun=", b.irun);
  initev();
}

} // namespace voran
