// A and Z of the nuclei last loaded into the cascade's slots: 2 the target (ibtold, ictold), 1
// the projectile (ibpold, icpold).  Zero: reload from the isotope record.
#pragma once

namespace voran {

struct Pnldcm {
  int ibtold = 0, ictold = 0, ibpold = 0, icpold = 0;
};
inline Pnldcm pnldcm;

} // namespace voran
