// Entries of the QMD generator that the nucleus-nucleus interface calls.
#pragma once

namespace voran {

// One accepted QMD event for the projectile (A inn1, Z inz1) on the target (inn2, inz2) at
// kinetic energy relgev per nucleon (GeV, nucleon mass 0.938 GeV) into dtevt1/dtevt2.
void rrqmd(float relgev, int inn1, int inz1, int inn2, int inz2);

} // namespace voran
