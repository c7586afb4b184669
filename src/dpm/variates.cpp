// Random azimuths and normal pairs of the generator, drawn from the host's sequence.
#include <cmath>

#include "dpm/kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_dsfecf(double& sfe, double& cfe) {
  // A point of the unit quarter disc is accepted with probability pi/4; the bound is never
  // reached by a working generator.
  for (int attempt = 0; attempt < 100000; ++attempt) {
    const double u1 = dt_rndm(0.0);
    const double u2 = dt_rndm(0.0);
    const double xx = u1 * u1, yy = u2 * u2, r2 = xx + yy;
    if (r2 > 1.0) continue;
    cfe = (xx - yy) / r2;
    sfe = 2.0 * u1 * u2 / r2;
    if (dt_rndm(0.0) < 0.5) sfe = -sfe;
    return;
  }
  flabrt("DT_DSFECF", "NO POINT OF THE UNIT DISC IN 100000 DRAWS");
}

void dt_rannor(double& x, double& y) {
  double sfe = 0, cfe = 0;
  dt_dsfecf(sfe, cfe);
  const double v = dt_rndm(0.0);
  const double a = v > 1.0e-10 ? std::sqrt(-2.0 * std::log(v)) : 6.786140424415112;
  x = sfe * a;
  y = cfe * a;
}

} // namespace voran
