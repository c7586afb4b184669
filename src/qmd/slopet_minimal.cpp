// Slope of the elastic momentum-transfer distribution.
#include <cmath>

#include "qmd/qmd_scatter.hpp"
#include "records/parmbl.hpp"

namespace voran {

// Minimal version: the contract of the two-body scattering services: below 0.95 GeV of c.m.
// momentum 6a/(1+a) with a = (3.65 (s - emm))^6, above it 0.27 ln p + 9.2 - 5.7/sqrt(p) with p
// the laboratory momentum of a nucleon pair of c.m. momentum pr; times sig/40 for classes 4 and
// above. The scattering-angle routines replace it.
float slopet(int icltyp, float pr, float s, float emm, float sig) {
  float b = 0;
  if (pr < 0.95f) {
    const float a = std::pow(3.65f * (s - emm), 6.0f);
    b = 6.0f * a / (1.0f + a);
  } else {
    const float mn = prtpar.emnuc;
    const float plab = 2.0f * pr * std::sqrt(pr * pr + mn * mn) / mn;
    b = 0.27f * std::log(plab) + 9.2f - 5.7f / std::sqrt(plab);
  }
  if (icltyp >= 4) b *= sig / 40.0f;
  return b;
}

} // namespace voran
