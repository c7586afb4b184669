// Whether a hadron is treated as a string.
#include "qmd/qmd_decay.hpp"
#include "records/parmbl.hpp"

namespace voran {

// Minimal version: the rule of the string decision by type, sub-code and mass (Deltas and N*
// of sub-code 3, 4, excited states 6..9 and 10 without branch class; eta and kaons above the
// kaon-decay mass; Lambda and Sigma above Lambda + pion); the string decision of the
// collision step replaces it.
bool jets(int ityp1, int npid1, float em1, int ipot) {
  const Prtpar& pp = prtpar;
  const bool delta = ityp1 >= 3 && ityp1 <= 6, nstar = ityp1 == 10 || ityp1 == 11;
  if (delta || nstar) {
    if (ipot == 1 && em1 < pp.emstrm) return false;
    if (npid1 == 3 || npid1 == 4) return true;
    if (npid1 < -1000 || npid1 >= 0) return false;
    const int level = (-npid1) % 100;
    return delta ? (level >= 6 && level <= 9) : level == 10;
  }
  if (ityp1 == 12 || ityp1 == 14) return em1 > pp.emkdec;
  if (ityp1 == 13 || ityp1 == 15) return em1 > pp.emlamb + pp.empion;
  return false;
}

} // namespace voran
