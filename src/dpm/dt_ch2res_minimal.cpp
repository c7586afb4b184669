// Low-mass chains.
#include "dpm/chain_fusion.hpp"

namespace voran {

// Minimal version: only the diquark-antidiquark limit of 2.5 GeV is applied and every other
// chain stays a chain of its own mass; the conversion of low-mass chains into hadrons and
// resonances replaces this.
void dt_ch2res(int /*if1*/, int /*if2*/, int /*if3*/, int /*if4*/, int& idr, int& idxr, double am,
               double& amn, int imode, int& irej) {
  idr = 0;
  idxr = 0;
  amn = am;
  irej = (imode == 3 || imode == -3) && am < 2.5 ? 1 : 0;
}

} // namespace voran
