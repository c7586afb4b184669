// The event entry of the QMD generator, alone in its object file so that a test can link its own
// scripted version instead; the scripted version can still hand events to the generator itself
// (qmd_event).
#include "qmd/qmd_events.hpp"

namespace voran {

void rrqmd(float relgev, int inn1, int inz1, int inn2, int inz2) {
  qmd_event(relgev, inn1, inz1, inn2, inz2);
}

} // namespace voran
