// Radioactive decay of residual nuclei at rest and the weights of decay-chain members.
#include "decay/radioactive_decay.hpp"

#include "numerics/flabrt.hpp"
#include "records/genstk.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"

namespace voran {

// Minimal version: the nucleus gives no radiation and no daughters; replaced by the radioactive
// decay subsystem.
void rdcyev(int /*iacurr*/, int /*izcurr*/, int /*iscurr*/, double /*t12cur*/, double /*exmcur*/,
            int /*kindx*/, double /*wee*/, bool /*ldordy*/, bool /*lstkrs*/) {
  genstk.np = 0;
  genstk.np0 = 0;
  rddgtr.ndaugh = 0;
}

// Selects member idaugh of the current decay chain: its branching weight and its weight in each
// cooling-time window.
void stdcyw(int idaugh, int /*iflag*/) {
  if (idaugh == rddgtr.idausv) return; // already selected
  if (idaugh < 1 || idaugh > Rddgtr::mxdgtr) flabrt("STDCYW", "DECAY-CHAIN MEMBER OUT OF RANGE");
  rddgtr.idausv = idaugh;
  const double wbr = rddgtr.brctot(idaugh);
  rdcycm.wbrdcy = wbr;
  const int nt = rdcycm.ntrdcy;
  if (nt < 0 || nt > Rdcycm::mxtrdc) flabrt("STDCYW", "COOLING-TIME COUNT OUT OF RANGE");
  // A member that is never reached carries no weight in any time window.
  for (int k = 1; k <= nt; ++k) rdcycm.werdcy(k) = wbr > 0 ? rddgtr.actxbm(k, idaugh) / wbr : 0.0;
}

} // namespace voran
