// Whether a hadron is treated as a string.
#include "qmd/qmd_channels.hpp"
#include "records/parmbl.hpp"

namespace voran {

// Minimal version: the decision by type, sub-code and mass of the collision step's contract
// (Delta and N* sub-codes 3, 4 and the states 6..9 and 10 without a branch class, eta and
// kaons above 1.15 GeV, Lambda and Sigma above their mass plus a pion); the collision step's
// own routine replaces it.
bool jets(int ityp1, int npid1, float em1, int ipot) {
  const Prtpar& pp = prtpar;
  const bool delta = ityp1 >= 3 && ityp1 <= 6;
  const bool nstar = ityp1 == 10 || ityp1 == 11;
  if (delta || nstar) {
    if (ipot == 1 && em1 < pp.emstrm) return false;
    if (npid1 == 3 || npid1 == 4) return true;
    if (npid1 >= 0 || npid1 < -1000) return false;
    const int k = (-npid1) % 100;
    return delta ? (k >= 6 && k <= 9) : k == 10;
  }
  if (ityp1 == 12 || ityp1 == 14) return em1 > pp.emkdec;
  if (ityp1 == 13 || ityp1 == 15) return em1 > pp.emlamb + pp.empion;
  return false;
}

} // namespace voran
