#include "ions/umfadj.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the closure of the rest-frame products of a decay, by Newton iteration on
// the common momentum scale factor.
void umfadj(double* etcms, const double* amcms, double* pxcms, double* pycms, double* pzcms,
            int nttprt, double& uma, double umo) {
  if (std::fabs(uma - umo) <= 5e-16 * umo) return;
  double msum = 0;
  for (int k = 1; k <= nttprt; ++k) msum += amcms[k];
  if (!(umo > msum)) flabrt("UMFADJ", "TOTAL ENERGY BELOW THE MASSES");
  double s = 1;
  for (int it = 0; it < 100; ++it) {
    double e = 0, de = 0;
    for (int k = 1; k <= nttprt; ++k) {
      const double p2 = pxcms[k] * pxcms[k] + pycms[k] * pycms[k] + pzcms[k] * pzcms[k];
      const double ek = std::sqrt(s * s * p2 + amcms[k] * amcms[k]);
      e += ek;
      if (ek > 0) de += s * p2 / ek;
    }
    if (!(de > 0)) flabrt("UMFADJ", "NO MOMENTA TO RESCALE");
    const double ds = (e - umo) / de;
    s -= ds;
    if (s <= 0) s = 0.5 * (s + ds);
    if (std::fabs(ds) < 1e-15 * s) break;
  }
  uma = 0;
  for (int k = 1; k <= nttprt; ++k) {
    pxcms[k] *= s;
    pycms[k] *= s;
    pzcms[k] *= s;
    const double p2 = pxcms[k] * pxcms[k] + pycms[k] * pycms[k] + pzcms[k] * pzcms[k];
    etcms[k] = std::sqrt(p2 + amcms[k] * amcms[k]);
    uma += etcms[k];
  }
}

} // namespace voran
