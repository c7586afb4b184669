// Minimal version: the start-up reset of the transformation table only.
#include "geometry/rtmtxi.hpp"

#include "records/rtdfcm.hpp"

namespace voran {

void rtmtxi() {
  for (int n = 1; n <= dimpar::mxrtdf; ++n) {
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= 3; ++i) {
        const double d = i == j ? 1.0 : 0.0;
        rtdfcm.rtmtrx(i, j, n) = d;
        rtdfcm.rimtrx(i, j, n) = d;
      }
      rtdfcm.rtofst(j, n) = 0;
    }
    rtdfcm.thertn(n) = 0;
    rtdfcm.phirtn(n) = 0;
    rtdfcm.jaxrtn(n) = 0;
    chrtdf.rtname(n).blank();
  }
}

} // namespace voran
