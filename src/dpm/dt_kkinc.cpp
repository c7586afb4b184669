// The event entry of the dual-parton-model generator, alone in its object file so that a test
// can link its own scripted version instead; the scripted version can still hand events to the
// generator itself (dpm_event).
#include "dpm/dpm_events.hpp"

namespace voran {

void dt_kkinc(int npmass, int npchar, int ntmass, int ntchar, int idp, double epn, int kkmat,
              int& irej) {
  dpm_event(npmass, npchar, ntmass, ntchar, idp, epn, kkmat, irej);
}

} // namespace voran
